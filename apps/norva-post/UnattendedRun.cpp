#include "UnattendedRun.h"

#include <QFileInfo>
#include <QPrinter>

#include "host/LibraryApplication.h"
#include "posting/InconsistencyExport.h"
#include "posting/U_ProcessarContabilizacaoInconsistencia.h"

namespace norva::post_app {
namespace {

using namespace Qt::StringLiterals;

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

}  // namespace

UnattendedRun::UnattendedRun(const PostOptions& options, posting::PostingScope scope, Progress& progress)
    : options_(options), run_(std::move(scope)), progress_(progress)
{
}

int UnattendedRun::run(std::ostream& summary)
{
    companyText_ = posting::requireOffered(run_.scope());
    return options_.simulate ? simulate(summary) : process(summary);
}

int UnattendedRun::process(std::ostream& summary)
{
    if (stoppedByPreCheck()) {
        conclude(summary, {}, false);
        return exitStopped;
    }
    progress_.line("posting: running the posting procedure");
    run_.post();
    progress_.line("posting: done");
    conclude(summary, posting::PostingRun::postedEntries(), false);
    return posting::PostingRun::countInconsistencies() > 0 ? exitInconsistent : exitClean;
}

int UnattendedRun::simulate(std::ostream& summary)
{
    progress_.line("simulating: running the posting procedure (rolled back)");
    double inconsistencies = 0;
    run_.simulate([&](const posting::PostingTotals& forecast) {
        conclude(summary, forecast, true);
        inconsistencies = posting::PostingRun::countInconsistencies();
    });
    progress_.line("simulating: done, nothing posted");
    return inconsistencies > 0 ? exitInconsistent : exitClean;
}

bool UnattendedRun::stoppedByPreCheck()
{
    if (run_.hasInvalidStructure()) {
        run_.revalidateStructure(
            [this](const posting::PostingRun::RootProgress& position) {
                progress_.step("structure revalidation", position.root.isEmpty() ? "done" : text(position.root),
                               position.done, position.total);
            },
            [this](const QString& message) {
                progress_.line("structure revalidation: " + text(message));
            });
        progress_.line("structure revalidation: done");
        if (posting::PostingRun::countInconsistencies() > 0) {
            progress_.line("stopped: accounts with an invalid structure are left");
            return true;
        }
    }
    if (run_.recordFiscalYearClosing()) {
        progress_.line("stopped: a fiscal-year closing concerns the period");
        return true;
    }
    return false;
}

void UnattendedRun::conclude(std::ostream& summary, const posting::PostingTotals& totals, bool perAccount)
{
    summary << "entries: " << count(totals.entries) << '\n';
    summary << "value: " << money(totals.value) << '\n';
    summary << "inconsistencies: " << count(posting::PostingRun::countInconsistencies()) << '\n';
    for (const posting::InconsistencyKind& kind : posting::PostingRun::inconsistencyKinds())
        summary << text(kind.description) << ": " << count(kind.count) << '\n';
    if (perAccount) {
        for (const posting::AccountPosting& account : totals.accounts) {
            summary << "account " << text(account.classification) << ' ' << text(account.description)
                    << ": debit " << money(account.debit) << ", credit " << money(account.credit) << ", entries "
                    << count(account.entries) << ", value " << money(account.value) << '\n';
        }
        summary << "debit: " << money(totals.debit) << '\n';
        summary << "credit: " << money(totals.credit) << '\n';
    }
    summary.flush();
    for (const std::string& file : options_.exports) {
        posting::exportInconsistencies(QString::fromStdString(file));
        progress_.line("exported: " + file);
    }
    if (options_.report) {
        writeReport();
        progress_.line("report: " + *options_.report);
    }
}

void UnattendedRun::writeReport()
{
    auto* application = host::LibraryApplication::instance();
    std::unique_ptr<posting::TF_ProcessarContabilizacaoInconsistencia> review(
        application->createForm(posting::F_ProcessarContabilizacaoInconsistencia));
    const QString& format = application->shortDateFormat();
    review->sEmpresaContabil = companyText_;
    review->sPeriodoContabil = run_.scope().start.toString(format) + u" a "_s + run_.scope().end.toString(format);
    const QString path = QString::fromStdString(*options_.report);
    QFile::remove(path);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    review->printTo(printer);
    if (QFileInfo(path).size() == 0)
        throw std::runtime_error("cannot write " + *options_.report);
}

}  // namespace norva::post_app
