#pragma once

#include "norva/suite/Export.h"

namespace norva::suite {

// Registers the suite's stored procedures and functions with the engine.
// Safe to call any number of times.
NORVA_SUITE_EXPORT void registerRoutines();

}  // namespace norva::suite

// The entry point by which the engine loads this library's routines when it
// opens a database file that requires them.
extern "C" NORVA_SUITE_EXPORT void norva_register_routines(void);
