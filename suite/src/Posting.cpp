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
    return connection
               .queryValue(u"SELECT CONTABILIZACAO_ONLINE FROM NORVA.CONFIG_NORVA_EMPRESA WHERE CODIGO_EMPRESA = :e"_s,
                           {{u"e"_s, company}})
               .toInt() == 1;
}

class PostingRun {
public:
    PostingRun(engine::Connection& connection, PostingScope scope, runlog::Run& log)
        : connection_(connection), scope_(std::move(scope)), parts_(scope_.parts(connection)),
          online_(postsOnline(connection, scope_.company())), log_(log)
    {
    }

    void run()
    {
        Savepoint savepoint(connection_, u"GERA_CONTABILIZACAO"_s);
        for (const PeriodPart& part : std::as_const(parts_)) {
            if (part.state != YearState::Closed)
                remove(part);
        }
        check();
        if (!collected_.isEmpty())
            refuseInconsistencies();
        for (const PeriodPart& part : std::as_const(parts_)) {
            if (part.state == YearState::Open)
                post(part);
        }
        finish();
        savepoint.release();
    }

private:
    std::unique_ptr<engine::Statement> executed(const QString& sql, const PeriodPart& part,
                                                 const QVariantHash& extra = {})
    {
        auto statement = std::make_unique<engine::Statement>(connection_.shared_from_this(), sql);
        for (const QVariantHash& binds : {scope_.binds(part), extra}) {
            for (auto it = binds.cbegin(); it != binds.cend(); ++it)
                statement->bind(it.key(), it.value());
        }
        statement->execute();
        return statement;
    }

    void remove(const PeriodPart& part)
    {
        const auto counts = executed(countRemovals, part);
        counts->next();
        log_.removed += counts->value(0).toLongLong();
        log_.removedCancelled += counts->value(1).toLongLong();
        executed(removeLines, part);
        executed(removeEntries, part);
    }

    // Writes the rows of one check into the inconsistency table, or, for a
    // company that posts online, collects them.
    qint64 report(const QString& query, const PeriodPart& part, runlog::Kind kind, const QVariantHash& extra = {})
    {
        qint64 rows = 0;
        if (online_) {
            const auto select = executed(query, part, extra);
            while (select->next()) {
                QVariantList row;
                for (int column = 0; column < select->columnCount(); ++column)
                    row << select->value(column);
                collected_.append(QVariant(row));
                ++rows;
            }
        } else {
            rows = executed(intoInconsistencies + query, part, extra)->rowsAffected();
        }
        log_.inconsistencies[kind] += rows;
        return rows;
    }

    void check()
    {
        report(invalidValues, parts_.first(), runlog::InvalidValues);
        report(underBranchCompany, parts_.first(), runlog::Registration);
        for (const PeriodPart& part : std::as_const(parts_)) {
            const QVariantHash flags = {{u"exercicio_encerrado"_s, part.state == YearState::Closed ? 1 : 0},
                                        {u"sem_exercicio"_s, part.state == YearState::Unconfigured ? 1 : 0}};
            switch (part.state) {
            case YearState::Closed:
                report(pendingProblems, part, runlog::ClosedYear, flags);
                // A change after the closing is told by every run that
                // touches the year, wherever in the year it lies.
                report(changedAfterClosing, part, runlog::ChangedAfterClosing,
                       {{u"data_inicial"_s, part.yearsFirst}, {u"data_limite"_s, part.yearsLast.addDays(1)}});
                break;
            case YearState::Unconfigured:
                report(postedElsewhere, part, runlog::PostedElsewhere);
                report(pendingProblems, part, runlog::NoFiscalYear, flags);
                break;
            case YearState::Open:
                if (report(postedElsewhere, part, runlog::PostedElsewhere) > 0)
                    postedElsewhereIn_.append(part.first);
                report(pendingProblems, part, runlog::Registration, flags);
                break;
            }
        }
    }

    [[noreturn]] void refuseInconsistencies()
    {
        pending::keep(connection_, collected_);
        engine::raiseApplicationError(
            applicationError::OnlinePostingInconsistent,
            u"CTB_ONLINE: a contabilização on-line da empresa %1 não foi feita porque %2 movimento(s) têm "
            u"inconsistências."_s.arg(scope_.company())
                .arg(collected_.size()));
    }

    void post(const PeriodPart& part)
    {
        if (!lastEntry_.isValid()) {
            lastEntry_ =
                connection_.queryValue(u"SELECT NVL(MAX(ID_LANCAMENTO), 0) FROM NORVA_FIS.LANCAMENTO_CONTABIL"_s);
            lastLine_ = connection_.queryValue(
                u"SELECT NVL(MAX(ID_LANCAMENTO_ITEM), 0) FROM NORVA_FIS.LANCAMENTO_CONTABIL_ITEM"_s);
        }
        const QVariantHash stamp = {{u"usuario"_s, connection_.user()}, {u"data_geracao"_s, engine::serverNow()}};
        entries_ += executed(postEntries(postedElsewhereIn_.contains(part.first)), part, stamp)->rowsAffected();
    }

    void finish()
    {
        if (entries_ > 0) {
            const QVariantHash last = {{u"ultimo_lancamento"_s, lastEntry_}};
            connection_.execute(postLines, last);
            log_.posted = connection_.queryValue(postedEntries, last).toLongLong();
            engine::Statement totals(connection_.shared_from_this(), postedTotals);
            totals.bind(u"ultimo_item"_s, lastLine_);
            totals.execute();
            totals.next();
            log_.debit = totals.value(0);
            log_.credit = totals.value(1);
        }
        log_.ended = engine::serverNow();
        runlog::write(connection_, log_);
    }

    engine::Connection& connection_;
    const PostingScope scope_;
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
    try {
        PostingRun(connection, PostingScope::fromArguments(connection, arguments), log).run();
    } catch (const engine::OracleError& e) {
        // What the run did is undone; what it found is kept.
        runlog::Run failed = log;
        failed.ended = engine::serverNow();
        failed.outcome = e.code() == -applicationError::OnlinePostingInconsistent ? runlog::Outcome::Stopped
                                                                                   : runlog::Outcome::Failed;
        failed.message = e.text();
        failed.removed = failed.removedCancelled = failed.posted = 0;
        failed.debit = failed.credit = 0.0;
        if (!simulated)
            runlog::writeAutonomously(connection.path(), failed);
        throw;
    }
    return {};
}

}  // namespace norva::suite::posting
