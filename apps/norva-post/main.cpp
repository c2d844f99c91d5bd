// norva-post: the posting of the "Processar Contabilização" screen as an
// unattended job. A host as norva-host is: it opens the database through the
// engine's C API and hands the handle to the library with DBSync; then it
// drives the library's processing run where the screen would, without a
// window, and reports on standard output and in its exit status.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "HostDatabase.h"
#include "Platform.h"
#include "PostOptions.h"
#include "Progress.h"
#include "RunHistory.h"
#include "UnattendedRun.h"
#include "host/DBSync.h"
#include "host/LibraryApplication.h"
#include "posting/OutputFile.h"

namespace norva::post_app {
namespace {

const char* const user = "NORVA";

QDate day(const std::string& option, const std::string& text)
{
    const QDate date = QDate::fromString(QString::fromStdString(text), Qt::ISODate);
    if (!date.isValid() || text.size() != 10)
        throw UsageError(option + " takes a day as YYYY-MM-DD, not '" + text + "'");
    return date;
}

int run(const std::vector<std::string>& arguments)
{
    PostOptions options;
    posting::PostingScope scope;
    try {
        options = PostOptions::parse(arguments);
        if (options.help) {
            std::cout << usageText();
            return 0;
        }
        if (!options.history) {
            scope = {double(*options.company), double(options.branch), day("--from", options.from),
                     day("--to", options.to), double(options.origin)};
            if (scope.end < scope.start)
                throw UsageError("--from is later than --to");
        }
    } catch (const UsageError& error) {
        std::cerr << "norva-post: " << error.what() << "\nTry 'norva-post --help' for more information.\n";
        return exitFailed;
    }
    try {
        if (!app::fileExists(options.database))
            throw std::runtime_error("database " + options.database + " not found");
        // The run opens no window; its report is drawn off screen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // An unattended run never sets a user's database aside.
        app::HostDatabase database(options.database, user, app::HostDatabase::Outdated::Refuse);
        database.writeSessionParameters({
            {"SERVER NAME", options.database},
            {"USER NAME", user},
            {"LANGUAGE", "1"},
            {"DEFAULT COMPANY", std::to_string(options.company.value_or(1))},
        });
        host::LibraryApplication application;
        host::DBSync(application, database.handle());
        if (options.history) {
            printRunHistory(std::cout, options.company);
            return exitClean;
        }
        Progress progress(stderr);
        UnattendedRun unattended(options, scope, progress);
        return unattended.run(std::cout);
    } catch (const FailedAfterPosting& failure) {
        std::cerr << "norva-post: the posting stands: it is committed; then: " << failure.what() << '\n';
        return exitPostedOutputsMissing;
    } catch (const posting::OutputNotWritten& refused) {
        std::cerr << "norva-post: " << refused.what() << " Nothing was posted.\n";
        return exitFailed;
    } catch (const std::exception& failure) {
        std::cerr << "norva-post: " << failure.what() << '\n';
        return exitFailed;
    }
}

}  // namespace
}  // namespace norva::post_app

int main(int argc, char** argv)
{
    // A file-size limit is met as a full disk is: the write fails, the run
    // says so and removes what it began, instead of being killed halfway.
    std::signal(SIGXFSZ, SIG_IGN);
    return norva::post_app::run(std::vector<std::string>(argv + 1, argv + argc));
}
