#pragma once

#include <QtGlobal>

namespace norva::engine {
class Connection;
}

namespace norva::suite::demo {

// Inserts `count` sub-ledger movements of 2025, every origin in every month,
// spread over the demo companies' head offices and branches. Every 50th movement, from the 26th on, cannot be
// posted, the kinds of problem taking turns (unknown, inactive, synthetic and
// invalid-structure accounts, a value that is not positive, a date in the
// closed year 2024) and the books too, the online company first; one in 200
// is cancelled in its module.
void insertMovements(engine::Connection& connection, quint64 seed, qint64 count);

}  // namespace norva::suite::demo
