#pragma once

#include <QDateTime>

#include "norva/engine/Export.h"

namespace norva::engine {

// The database server's clock, which SYSDATE reads: the machine's local time
// moved by an offset. An embedded engine shares the workstation's clock, so
// the offset is how a test or a demo shows a server whose clock differs.
NORVA_ENGINE_EXPORT QDateTime serverNow();
NORVA_ENGINE_EXPORT void setServerClockOffset(qint64 seconds);
NORVA_ENGINE_EXPORT qint64 serverClockOffset();

}  // namespace norva::engine
