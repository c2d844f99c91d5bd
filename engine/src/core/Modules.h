#pragma once

#include <QString>

namespace norva::engine::modules {

// Loads the routine module `name` (a shared library lib<name> in the engine's
// own folder, nowhere else) once per process and lets it register its
// routines. Throws OracleError when the name is malformed or the module
// cannot be loaded.
void load(const QString& name);

}  // namespace norva::engine::modules
