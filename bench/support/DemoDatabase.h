#pragma once

#include <QString>
#include <QtGlobal>

#include "norva/suite/Database.h"

namespace norva::engine {
class Connection;
}

namespace norva::bench {

// NORVA_BENCH_MOVEMENTS: the demo's size for the posting benches (default
// 1,000,000 movements).
qint64 movementCount();
// The options of a demo database of that size for company 1, made anew.
suite::CreateOptions demoOptions();
// A file in a folder that lives as long as the bench.
QString benchDatabasePath();
// Empties the journal (and, when asked, the inconsistencies) so that each
// posting starts alike.
void clearJournal(engine::Connection& connection, bool inconsistenciesToo = false);

}  // namespace norva::bench
