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

namespace norva::host_app {
namespace {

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
        HostDatabase database(path, user);
        database.writeSessionParameters({
            {"SERVER NAME", path},
            {"USER NAME", user},
            {"LANGUAGE", std::to_string(options.language)},
            {"DEFAULT COMPANY", std::to_string(options.company)},
        });
        return runPlugin(options, database);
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
