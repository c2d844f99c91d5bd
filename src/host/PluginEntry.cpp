#include "host/PluginEntry.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "host/DBSync.h"
#include "host/LibraryApplication.h"
#include "host/ProcessingScreenEntry.h"

namespace norva::host::plugin {
namespace {

// The library of the plug-in's current load.
struct Loaded {
    std::unique_ptr<LibraryApplication> application;
    std::string failure;
};

Loaded& loaded()
{
    static Loaded current;
    return current;
}

LibraryApplication& application()
{
    Loaded& current = loaded();
    if (!current.application)
        throw std::runtime_error("The library did not load: " + current.failure);
    return *current.application;
}

}  // namespace

void load()
{
    Loaded& current = loaded();
    try {
        current.application = std::make_unique<LibraryApplication>();
    } catch (const std::exception& failure) {
        current.failure = failure.what();
    }
}

void unload()
{
    loaded() = Loaded{};
}

void dbSync(hDBIDb database)
{
    DBSync(application(), database);
}

void openProcessingScreen(bool modal)
{
    Ex_F_ProcessarContabilizacao(application(), modal);
}

void libExit()
{
    application().LibExit();
}

}  // namespace norva::host::plugin
