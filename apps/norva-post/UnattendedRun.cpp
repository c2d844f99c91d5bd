#include "UnattendedRun.h"

#include <QPrinter>
#include <QRegularExpression>

#include "data/DatabaseError.h"
#include "data/Norva.h"
#include "data/Query.h"
#include "host/LibraryApplication.h"
#include "posting/InconsistencyExport.h"
#include "posting/OutputFile.h"
#include "posting/U_ProcessarContabilizacaoInconsistencia.h"

namespace norva::post_app {
namespace {

using namespace Qt::StringLiterals;

// The reference suite's run log keeps a run that a pre-check stopped, as it
// keeps those the posting procedure ran.
const QStringList recordStopSql{
    u"BEGIN"_s,
    u"NORVA_FIS.PKG_CONTABILIZACAO.REGISTRA_INTERRUPCAO(:codigo_empresa, :id_filial, :data_inicial, :data_final,"_s,
    u":id_origem, :inicio, :motivo);"_s,
    u"COMMIT;"_s,
    u"END;"_s,
};

std::string money(double value)
{
    return QString::number(value, 'f', 2).toStdString();
}

std::string count(double value)
{
    return QString::number(value, 'f', 0).toStdString();
}

std::string text(const QString& value)
{
    return value.toStdString();
}

std::string moment(const QDateTime& when)
{
    return text(when.toString(u"yyyy-MM-dd HH:mm:ss"_s));
}

// The database's own words for an online company's refusal, without the
// error codes around them.
std::string refusalReason(const std::exception& refusal)
{
    static const QRegularExpression said(u"CTB_ONLINE: ([^\n]*)"_s);
    const QString message = QString::fromUtf8(refusal.what());
    const auto found = said.match(message);
    return text(found.hasMatch() ? found.captured(1) : message.section(u'\n', 0, 0));
}

}  // namespace

UnattendedRun::UnattendedRun(const PostOptions& options, posting::PostingScope scope, Progress& progress)
    : options_(options), run_(std::move(scope)), progress_(progress)
{
}

int UnattendedRun::run(std::ostream& summary)
{
    companyText_ = posting::requireOffered(run_.scope());
    checkOutputs();
    const data::WaitObservation waiting([this](const data::OtherSessionWait& wait) { return keepWaiting(wait); });
    try {
        return options_.simulate ? simulate(summary) : process(summary);
    } catch (const data::DatabaseError&) {
        if (!gaveUpWaiting_)
            throw;
        throw std::runtime_error("gave up waiting for another run, which has held the database since " +
                                 moment(waitTold_) + " (--wait " + std::to_string(*options_.waitSeconds) +
                                 "); nothing was posted");
    }
}

int UnattendedRun::process(std::ostream& summary)
{
    started_ = data::GetDataServidor();
    const QString stop = stoppingPreCheck();
    if (!stop.isEmpty()) {
        recordStop(stop);
        return conclude(summary, {}, exitStopped, false);
    }
    progress_.line("posting: running the posting procedure");
    try {
        run_.post();
    } catch (const std::exception& failure) {
        if (!posting::PostingRun::isOnlineRefusal(failure))
            throw;
        return concludeOnline(summary, failure);
    }
    progress_.line("posting: done, committed");
    try {
        const int status = posting::PostingRun::countInconsistencies() > 0 ? exitInconsistent : exitClean;
        return conclude(summary, posting::PostingRun::postedEntries(), status, true);
    } catch (const std::exception& failure) {
        throw FailedAfterPosting(failure.what());
    }
}

int UnattendedRun::simulate(std::ostream& summary)
{
    progress_.line("simulating: running the posting procedure (rolled back)");
    int status = exitClean;
    try {
        run_.simulate([&](const posting::PostingTotals& forecast) {
            const int found = posting::PostingRun::countInconsistencies() > 0 ? exitInconsistent : exitClean;
            status = conclude(summary, forecast, found, false);
        });
    } catch (const std::exception& failure) {
        if (!posting::PostingRun::isOnlineRefusal(failure))
            throw;
        return concludeOnline(summary, failure);
    }
    progress_.line("simulating: done, nothing posted");
    return status;
}

QString UnattendedRun::stoppingPreCheck()
{
    const auto requireNotGivenUp = [this] {
        if (gaveUpWaiting_)
            throw data::DatabaseError(u"ORA-01013: user requested cancel of current operation"_s);
    };
    if (run_.hasInvalidStructure()) {
        run_.revalidateStructure(
            [this](const posting::PostingRun::RootProgress& position) {
                progress_.step("structure revalidation", position.root.isEmpty() ? "done" : text(position.root),
                               position.done, position.total);
            },
            [this](const QString& message) {
                progress_.line("structure revalidation: " + text(message));
            });
        requireNotGivenUp();
        progress_.line("structure revalidation: done");
        if (posting::PostingRun::countInconsistencies() > 0) {
            progress_.line("stopped: accounts with an invalid structure are left");
            return u"ESTRUTURA"_s;
        }
    }
    const bool closing = run_.recordFiscalYearClosing();
    requireNotGivenUp();
    if (closing) {
        progress_.line("stopped: a fiscal-year closing concerns the period");
        return u"ENCERRAMENTO"_s;
    }
    return {};
}

void UnattendedRun::recordStop(const QString& reason)
{
    const posting::PostingScope& scope = run_.scope();
    data::Query record;
    record.setSql(recordStopSql);
    record.setFloat(u"codigo_empresa"_s, scope.company);
    record.setFloat(u"id_filial"_s, scope.branch);
    record.setDate(u"data_inicial"_s, scope.start);
    record.setDateTime(u"data_final"_s, scope.end.startOfDay());
    record.setFloat(u"id_origem"_s, scope.origin);
    record.setDateTime(u"inicio"_s, started_);
    record.setString(u"motivo"_s, reason);
    try {
        record.execute();
    } catch (const data::DatabaseError& failure) {
        if (gaveUpWaiting_)
            throw;
        // The stop is the run's outcome; the log that missed it is told.
        progress_.line("run log: the stopped run was not recorded: " + std::string(failure.what()));
    }
}

int UnattendedRun::concludeOnline(std::ostream& summary, const std::exception& refusal)
{
    progress_.line("stopped: nothing was posted: the company posts online, and the database undid the run: " +
                   refusalReason(refusal));
    int status = exitInconsistent;
    posting::PostingRun::inspectOnlineInconsistencies(
        [&] { status = conclude(summary, {}, exitInconsistent, false); });
    return status;
}

int UnattendedRun::conclude(std::ostream& summary, const posting::PostingTotals& totals, int status, bool committed)
{
    printSummary(summary, totals);
    if (writeOutputs())
        return status;
    if (committed) {
        progress_.line("the posting stands: it is committed; only the outputs above are missing");
        return exitPostedOutputsMissing;
    }
    progress_.line("nothing was posted, and the outputs above are missing");
    return exitFailed;
}

void UnattendedRun::printSummary(std::ostream& summary, const posting::PostingTotals& totals)
{
    summary << "entries: " << count(totals.entries) << '\n';
    summary << "value: " << money(totals.value) << '\n';
    summary << "inconsistencies: " << count(posting::PostingRun::countInconsistencies()) << '\n';
    for (const posting::InconsistencyKind& kind : posting::PostingRun::inconsistencyKinds())
        summary << text(kind.description) << ": " << count(kind.count) << '\n';
    if (options_.simulate) {
        for (const posting::AccountPosting& account : totals.accounts) {
            summary << "account " << text(account.classification) << ' ' << text(account.description)
                    << ": debit " << money(account.debit) << ", credit " << money(account.credit) << ", entries "
                    << count(account.entries) << ", value " << money(account.value) << '\n';
        }
        summary << "debit: " << money(totals.debit) << '\n';
        summary << "credit: " << money(totals.credit) << '\n';
    }
    summary.flush();
}

bool UnattendedRun::writeOutputs()
{
    bool written = true;
    const auto attempt = [&](const std::string& said, const std::function<void()>& write) {
        try {
            write();
            progress_.line(said);
        } catch (const std::exception& failure) {
            progress_.line("not written: " + std::string(failure.what()));
            written = false;
        }
    };
    for (const std::string& file : options_.exports) {
        attempt("exported: " + file,
                [&] { posting::exportInconsistencies(QString::fromStdString(file), options_.csvDialect); });
    }
    if (options_.report)
        attempt("report: " + *options_.report, [this] { writeReport(); });
    return written;
}

void UnattendedRun::writeReport()
{
    auto* application = host::LibraryApplication::instance();
    std::unique_ptr<posting::TF_ProcessarContabilizacaoInconsistencia> review(
        application->createForm(posting::F_ProcessarContabilizacaoInconsistencia));
    const QString& format = application->shortDateFormat();
    review->sEmpresaContabil = companyText_;
    review->sPeriodoContabil = run_.scope().start.toString(format) + u" a "_s + run_.scope().end.toString(format);
    posting::OutputFile output(QString::fromStdString(*options_.report));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output.writerPath());
        review->printTo(printer);
    }
    // The PDF writer reports no failed write; a file it could not finish
    // lacks its trailer.
    output.requireEnding("%%EOF");
    output.commit();
}

void UnattendedRun::checkOutputs() const
{
    for (const std::string& file : options_.exports)
        posting::OutputFile::check(QString::fromStdString(file));
    if (options_.report)
        posting::OutputFile::check(QString::fromStdString(*options_.report));
}

bool UnattendedRun::keepWaiting(const data::OtherSessionWait& wait)
{
    const qint64 seconds = wait.waited.count() / 1000;
    if (wait.since != waitTold_) {
        waitTold_ = wait.since;
        waitToldSeconds_ = 0;
        progress_.line("waiting: another run holds the database, since " + moment(wait.since));
    }
    if (gaveUpWaiting_ || (options_.waitSeconds && seconds >= *options_.waitSeconds)) {
        gaveUpWaiting_ = true;
        return false;
    }
    if (seconds - waitToldSeconds_ >= 60) {
        waitToldSeconds_ = seconds;
        progress_.line("waiting: still, for " + std::to_string(seconds) + " s now");
    }
    return true;
}

}  // namespace norva::post_app
