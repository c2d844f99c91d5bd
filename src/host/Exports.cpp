// The plug-in: its three exports and its load hook. The library they reach is
// the resident part's (host/PluginEntry.h), which outlives this module.
#include "host/PluginEntry.h"

namespace {

namespace plugin = norva::host::plugin;

// Loading the plug-in builds the library; unloading it releases whatever
// LibExit left.
struct LoadHook {
    LoadHook() { plugin::load(); }
    ~LoadHook() { plugin::unload(); }
    LoadHook(const LoadHook&) = delete;
    LoadHook& operator=(const LoadHook&) = delete;
};

const LoadHook loadHook;

}  // namespace

extern "C" {

NORVA_CONTABILIZACAO_API void NORVA_CALL DBSync(int32_t, hDBIDb database, int32_t)
{
    plugin::dbSync(database);
}

NORVA_CONTABILIZACAO_API void NORVA_CALL Ex_F_ProcessarContabilizacao(int32_t, uint8_t modal)
{
    plugin::openProcessingScreen(modal != 0);
}

NORVA_CONTABILIZACAO_API void NORVA_CALL LibExit(void)
{
    plugin::libExit();
}

}
