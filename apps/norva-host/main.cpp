// norva-host: loads the plug-in library into a plain program, as the suite's
// hosts do: the host opens its database, writes its parameter rows, hands the
// handle over with DBSync, opens the screen and releases the library.
#include <iostream>
#include <string>
#include <vector>

#include "HostDatabase.h"
#include "Options.h"
#include "Platform.h"
#include "norva_contabilizacao.h"
#include "norva_search_demo.h"

namespace norva::host_app {
namespace {

using namespace app;

const char* const user = "NORVA";

std::string defaultDatabase()
{
    return userDataFolder() + "/norva/demo.norvadb";
}

// Runs the plug-in from load to unload. Returns the exit status.
int runPlugin(const Options& options, HostDatabase& database)
{
    SharedLibrary plugin(executableFolder() + "/" + SharedLibrary::fileName("norva_contabilizacao"));
    const auto dbSync = plugin.function<norva_DBSync>("DBSync");
    const auto openScreen = plugin.function<norva_Ex_F_ProcessarContabilizacao>("Ex_F_ProcessarContabilizacao");
    const auto libExit = plugin.function<norva_LibExit>("LibExit");
    int status = 0;
    try {
        dbSync(0, database.handle(), 0);
        openScreen(0, options.modal ? 1 : 0);
        if (!options.modal)
            runMessageLoopUntilEnter();
    } catch (const std::exception& failure) {
        std::cerr << "norva-host: " << failure.what() << '\n';
        status = 1;
    }
    try {
        libExit();
    } catch (const std::exception& failure) {
        std::cerr << "norva-host: " << failure.what() << '\n';
        status = 1;
    }
    return status;
}

// --search: the search dialogs are reached through C++ by screens linked with
// the library, not through the plug-in's exports, so the companion module,
// which links the library itself, takes the handoff and opens the dialog.
int runSearch(const Options& options, HostDatabase& database)
{
    SharedLibrary demo(executableFolder() + "/" + SharedLibrary::fileName("norva_search_demo"));
    const auto search = demo.function<norva_search_demo_function>("norva_search_demo");
    return search(database.handle(), *options.search, options.company);
}

int run(const std::vector<std::string>& arguments)
{
    Options options;
    try {
        options = Options::parse(arguments);
    } catch (const UsageError& error) {
        std::cerr << "norva-host: " << error.what() << "\nTry 'norva-host --help' for more information.\n";
        return 2;
    }
    if (options.help) {
        std::cout << usageText();
        return 0;
    }
    try {
        if (!hasDisplay())
            throw std::runtime_error("no display: run it in a desktop session (DISPLAY or WAYLAND_DISPLAY), "
                                     "or with QT_QPA_PLATFORM=offscreen");
        const std::string path = options.database.value_or(defaultDatabase());
        HostDatabase database(path, user,
                              options.database ? HostDatabase::Outdated::Refuse
                                               : HostDatabase::Outdated::SetAsideAndRecreate);
        database.writeSessionParameters({
            {"SERVER NAME", path},
            {"USER NAME", user},
            {"LANGUAGE", std::to_string(options.language)},
            {"DEFAULT COMPANY", std::to_string(options.company)},
        });
        database.setCurrentCompany(options.company);
        return options.search ? runSearch(options, database) : runPlugin(options, database);
    } catch (const std::exception& failure) {
        std::cerr << "norva-host: " << failure.what() << '\n';
        return 1;
    }
}

}  // namespace
}  // namespace norva::host_app

int main(int argc, char** argv)
{
    return norva::host_app::run(std::vector<std::string>(argv + 1, argv + argc));
}
