#pragma once

#include "norva/suite/Export.h"

namespace norva::suite {

// The run log NORVA_FIS.LOG_CONTABILIZACAO gets the row of a failed or
// stopped posting run on a session of its own once the failing caller has
// let go of the file, as an Oracle autonomous transaction would. Returns when
// every such row of this process is written (or reported as unwritable on
// standard error).
NORVA_SUITE_EXPORT void waitForRunLog();

}  // namespace norva::suite
