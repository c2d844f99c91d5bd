#pragma once

#include <QString>
#include <QStringList>

#include "norva/engine/Export.h"

namespace norva::engine {

// The files SQLite keeps beside a database file (its write-ahead log, the
// log's shared-memory index, a rollback journal) that exist now.
NORVA_ENGINE_EXPORT QStringList existingCompanions(const QString& database);

// Whether a running session, of this process or another, has the database
// open: every session holds a lock on the log's index while it does.
NORVA_ENGINE_EXPORT bool isInUse(const QString& database);

// Before a new file takes the database's name: companions left by sessions
// that have ended would be replayed into it, so they go. Throws OracleError
// when a running session holds them, or one cannot be removed.
NORVA_ENGINE_EXPORT void removeStaleCompanions(const QString& database);

}  // namespace norva::engine
