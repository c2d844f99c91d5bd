#pragma once

#include "norva/LibraryExport.h"
#include "norva_contabilizacao.h"

// What the plug-in's load hook and its three exports run. The plug-in itself
// (host/Exports.cpp) is a small module that the host loads and unloads; this
// code belongs to the library's resident part, which stays in the process
// once loaded (docs/architecture.md, "Loading and unloading"), so each load
// of the plug-in builds the library anew on code that never goes away.
namespace norva::host::plugin {

// The plug-in has been loaded: builds the library's application object and
// its load-time objects. A failure cannot stop the host's load call, so it is
// kept and every export reports it.
NORVA_LIBRARY_API void load();
// The plug-in is being unloaded: whatever LibExit left goes.
NORVA_LIBRARY_API void unload();

NORVA_LIBRARY_API void dbSync(hDBIDb database);
NORVA_LIBRARY_API void openProcessingScreen(bool modal);
NORVA_LIBRARY_API void libExit();

}  // namespace norva::host::plugin
