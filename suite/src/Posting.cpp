/*
 * Runs a posting for one scope. generate sets up the run log and builds a PostingRun from the
 * arguments; run works inside a savepoint, in this order: collect invalid movements, report
 * checks, remove entries from open days, report what remains, then post each open part and total
 * the result. For a company that posts online, blocking check rows are gathered rather than
 * inserted, and any of them stop the run with an application error before anything is posted. If
 * an Oracle error escapes, generate logs the failed run apart from the transaction, unless the
 * session is a simulation, and rethrows it.
 */
#include "Posting.h"

#include <QDateTime>

#include "ApplicationErrors.h"
#include "PendingInconsistencies.h"
#include "PostingScope.h"
#include "PostingStatements.h"
#include "RunLog.h"
#include "Savepoint.h"
#include "norva/engine/Clock.h"
#include "norva/engine/Connection.h"
#include "norva/engine/Errors.h"
#include "norva/engine/Statement.h"

namespace norva::suite::posting {

using namespace Qt::StringLiterals;

namespace {

using namespace sql;

bool postsOnline(engine::Connection& connection, qint64 company)
{
    // Only the value 1 means online; any other value, or no row at all, counts as not online.
    return connection
               .queryValue(u"SELECT CONTABILIZACAO_ONLINE FROM NORVA.CONFIG_NORVA_EMPRESA WHERE CODIGO_EMPRESA = :e"_s,
                           {{u"e"_s, company}})
               .toInt() == 1;
}

// The rows a check found: blocking ones keep an online company's run from
// posting anything; notices only tell what the run did or found in its
// books.
enum class Weight { Blocking, Notice };

class PostingRun {
public:
    // The members are initialised in declaration order: scope_ before calendar_, and calendar_
    // before parts_. Reordering those fields would read them before they are set.
    PostingRun(engine::Connection& connection, PostingScope scope, runlog::Run& log)
        : connection_(connection), scope_(std::move(scope)),
          calendar_(FiscalCalendar::of(connection, scope_.company())), parts_(scope_.parts(calendar_)),
          online_(postsOnline(connection, scope_.company())), log_(log)
    {
    }

    void run()
    {
        // release is reached only when the run finishes; the early exits are exceptions, including
        // the online refusal.
        Savepoint savepoint(connection_, u"GERA_CONTABILIZACAO"_s);
        executed(clearRemovals, whole());
        executed(clearInvalidMovements, whole());
        executed(collectInvalidMovements, whole());
        checkBeforeRemoving();
        remove();
        checkAfterRemoving();
        // Throws and does not return, so a blocked online run posts nothing.
        if (!collected_.isEmpty())
            refuseInconsistencies();
        for (const PeriodPart& part : std::as_const(parts_)) {
            // Only open parts are posted; closed and unconfigured parts are only reported.
            if (part.state == YearState::Open)
                post(part);
        }
        // Comes after posting and before the final clearing, so the removed entries are reported
        // as a notice.
        report(removedEntries, whole(), runlog::RemovedEntry, {}, Weight::Notice);
        executed(clearRemovals, whole());
        executed(clearInvalidMovements, whole());
        finish();
        savepoint.release();
    }

private:
    // The binds of a statement that looks at the whole run rather than one
    // part of it.
    const PeriodPart& whole() const { return parts_.first(); }

    std::unique_ptr<engine::Statement> executed(const QString& sql, const PeriodPart& part,
                                                 const QVariantHash& extra = {})
    {
        auto statement = std::make_unique<engine::Statement>(connection_.shared_from_this(), sql);
        // Binds the part's scope values first, then the extra values.
        for (const QVariantHash& binds : {scope_.binds(part), extra}) {
            for (auto it = binds.cbegin(); it != binds.cend(); ++it)
                statement->bind(it.key(), it.value());
        }
        statement->execute();
        return statement;
    }

    qint64 count(const QString& sql, const PeriodPart& part)
    {
        const auto counted = executed(sql, part);
        // Reads the first column of the first row.
        counted->next();
        return counted->value(0).toLongLong();
    }

    // Writes the rows of one check into the inconsistency table, or, for a
    // company that posts online, collects the blocking ones.
    qint64 report(const QString& query, const PeriodPart& part, runlog::Kind kind, const QVariantHash& extra = {},
                  Weight weight = Weight::Blocking)
    {
        qint64 rows = 0;
        // An online company gathers its blocking rows so they can be kept and stored after the
        // rollback; notices and offline runs are written directly.
        if (online_ && weight == Weight::Blocking) {
            const auto select = executed(query, part, extra);
            while (select->next()) {
                QVariantList row;
                for (int column = 0; column < select->columnCount(); ++column)
                    row << select->value(column);
                collected_.append(QVariant(row));
                ++rows;
            }
        } else {
            // Prefixes the check's SELECT with intoInconsistencies and counts the rows it inserts.
            rows = executed(intoInconsistencies + query, part, extra)->rowsAffected();
        }
        // Both paths add their rows to the log's count for this kind.
        log_.inconsistencies[kind] += rows;
        return rows;
    }

    void checkBeforeRemoving()
    {
        report(configurationErrors, whole(), runlog::Registration);
        report(invalidValues, whole(), runlog::InvalidValues);
        report(underBranchCompany, whole(), runlog::Registration);
        // An entry that stays is told from where it lies and from where its
        // movement lies.
        for (const PeriodPart& part : std::as_const(parts_)) {
            if (part.state == YearState::Open) {
                // Open parts are checked by where the entry lies; other parts by where its
                // movement lies.
                report(keptEntries, part, runlog::PostedElsewhere);
                continue;
            }
            report(keptEntriesOfMovements, part, runlog::PostedElsewhere);
            if (part.state == YearState::Unconfigured)
                report(entriesWithoutYear, part, runlog::NoFiscalYear, {}, Weight::Notice);
        }
        // What changed in a closed year is told by every run of the company,
        // whatever its period, until it is undone.
        for (const PeriodPart& closed : calendar_.closedStretches())
            report(changedAfterClosing, closed, runlog::ChangedAfterClosing, {}, Weight::Notice);
    }

    // Only open days change: first the entries of the open parts (but those
    // whose movement cannot be posted where it now lies), then the entries
    // elsewhere, on open days, of the movements that moved into them.
    void remove()
    {
        for (const PeriodPart& part : std::as_const(parts_)) {
            if (part.state == YearState::Open)
                executed(collectRemovals, part);
        }
        for (const PeriodPart& part : std::as_const(parts_)) {
            // Second pass: only open parts into which some movement moved are collected, and their
            // first days are remembered for the later check and for posting.
            if (part.state == YearState::Open && count(countMovedIn, part) > 0) {
                executed(collectMovedIn, part);
                postedElsewhereIn_.append(part.first);
            }
        }
        // A single row: column 0 is the number removed, column 1 is the number of cancelled ones
        // among them.
        const auto counts = executed(countRemovals, whole());
        counts->next();
        log_.removed = counts->value(0).toLongLong();
        log_.removedCancelled = counts->value(1).toLongLong();
        if (log_.removed > 0) {
            // The lines are removed before their entries.
            executed(removeLines, whole());
            executed(removeEntries, whole());
        }
    }

    void checkAfterRemoving()
    {
        for (const PeriodPart& part : std::as_const(parts_)) {
            // Binds 1 or 0 so that one pendingProblems query serves every state.
            const QVariantHash flags = {{u"exercicio_encerrado"_s, part.state == YearState::Closed ? 1 : 0},
                                        {u"sem_exercicio"_s, part.state == YearState::Unconfigured ? 1 : 0}};
            switch (part.state) {
            case YearState::Closed:
                report(pendingProblems, part, runlog::ClosedYear, flags);
                break;
            case YearState::Unconfigured:
                report(pendingProblems, part, runlog::NoFiscalYear, flags);
                break;
            case YearState::Open:
                // The posted-elsewhere report runs only for parts where remove found moved-in
                // movements.
                if (postedElsewhereIn_.contains(part.first))
                    report(postedElsewhere, part, runlog::PostedElsewhere);
                report(pendingProblems, part, runlog::Registration, flags);
                break;
            }
        }
    }

    [[noreturn]] void refuseInconsistencies()
    {
        // Keeps the rows before raising, since the raised error undoes the run.
        pending::keep(connection_, collected_);
        engine::raiseApplicationError(
            applicationError::OnlinePostingInconsistent,
            u"CTB_ONLINE: a contabilização on-line da empresa %1 não foi feita porque %2 movimento(s) têm "
            u"inconsistências."_s.arg(scope_.company())
                .arg(collected_.size()));
    }

    void post(const PeriodPart& part)
    {
        // Reads the highest ids once, before the first part is posted, so finish can pick out
        // every line and entry above them.
        if (!lastEntry_.isValid()) {
            lastEntry_ =
                connection_.queryValue(u"SELECT NVL(MAX(ID_LANCAMENTO), 0) FROM NORVA_FIS.LANCAMENTO_CONTABIL"_s);
            lastLine_ = connection_.queryValue(
                u"SELECT NVL(MAX(ID_LANCAMENTO_ITEM), 0) FROM NORVA_FIS.LANCAMENTO_CONTABIL_ITEM"_s);
        }
        const QVariantHash stamp = {{u"usuario"_s, connection_.user()}, {u"data_geracao"_s, engine::serverNow()}};
        // Parts with moved-in movements use the variant of the posting statement chosen by
        // postEntries(true).
        entries_ += executed(postEntries(postedElsewhereIn_.contains(part.first)), part, stamp)->rowsAffected();
    }

    void finish()
    {
        // Lines, count and totals are worked out only when some entry was posted; otherwise only
        // the end time is logged.
        if (entries_ > 0) {
            const QVariantHash last = {{u"ultimo_lancamento"_s, lastEntry_}};
            connection_.execute(postLines, last);
            engine::Statement entries(connection_.shared_from_this(), postedEntries);
            entries.bind(u"ultimo_lancamento"_s, lastEntry_);
            entries.execute();
            entries.next();
            log_.posted = entries.value(0).toLongLong();
            log_.firstEntry = entries.value(1);
            log_.lastEntry = entries.value(2);
            engine::Statement totals(connection_.shared_from_this(), postedTotals);
            // The totals count only the items above the item id taken before posting.
            totals.bind(u"ultimo_item"_s, lastLine_);
            totals.execute();
            totals.next();
            log_.debit = totals.value(0);
            log_.credit = totals.value(1);
        }
        log_.ended = engine::serverNow();
        // Written through the connection, so it is undone with the run if a later step fails.
        runlog::writeAsLastRun(connection_, log_);
    }

    engine::Connection& connection_;
    const PostingScope scope_;
    const FiscalCalendar calendar_;
    const QList<PeriodPart> parts_;
    const bool online_;
    runlog::Run& log_;
    QVariantList collected_;
    QList<QDate> postedElsewhereIn_;
    QVariant lastEntry_;
    QVariant lastLine_;
    qint64 entries_ = 0;
};

}  // namespace

QVariant generate(engine::Connection& connection, const QVariantList& arguments)
{
    // A simulated run (the caller rolls it back whatever happens) says so
    // through the session's action and leaves no row in the log.
    const bool simulated =
        connection.queryValue(u"SELECT SYS_CONTEXT('USERENV', 'ACTION') FROM DUAL"_s).toString() == u"SIMULACAO"_s;
    runlog::Run log;
    log.user = connection.user();
    log.started = engine::serverNow();
    log.request = PostingScope::requestOf(arguments);
    // Forgets the previous last run before starting, so a failed run does not leave the older one
    // as last.
    runlog::forgetLastRun(connection);
    try {
        // The scope is built inside the try, so errors in the arguments are logged as well.
        PostingRun(connection, PostingScope::fromArguments(connection, arguments), log).run();
    } catch (const engine::OracleError& e) {
        // What the run did is undone; what it found is kept.
        runlog::Run failed = log;
        failed.ended = engine::serverNow();
        // The online refusal's code is logged as Stopped; any other Oracle error as Failed.
        failed.outcome = e.code() == -applicationError::OnlinePostingInconsistent ? runlog::Outcome::Stopped
                                                                                   : runlog::Outcome::Failed;
        failed.message = e.text();
        // The counts are reset because the rethrow undoes everything the run did.
        failed.removed = failed.removedCancelled = failed.posted = 0;
        failed.firstEntry = failed.lastEntry = QVariant();
        failed.debit = failed.credit = 0.0;
        // Written through its own path, so the failure row survives the rollback.
        if (!simulated)
            runlog::writeAutonomously(connection.path(), failed);
        // Rethrows so the caller sees the original error.
        throw;
    }
    return {};
}

}  // namespace norva::suite::posting
