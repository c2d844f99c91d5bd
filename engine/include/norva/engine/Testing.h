#pragma once

#include <QString>
#include <QStringList>

#include "norva/engine/Export.h"

struct sqlite3;

// For the engine's own tests and tools: two stages of a statement's way
// through the engine, its rewriting and Oracle's built-in functions, each on
// its own, where the public classes show them only together. Hosts and the
// plug-in have no use for them.
namespace norva::engine {

// The SQLite statements that one Oracle statement or anonymous block is
// rewritten to, in the order they run (a call in a block as the SELECT of its
// arguments); none for what the engine carries out itself, as COMMIT or
// SET ROLE. Throws OracleError for what Oracle refuses at parse time.
NORVA_ENGINE_EXPORT QStringList sqliteStatements(const QString& oracleText);

// Oracle's built-in SQL functions, under their Oracle names, on a native
// SQLite connection of the caller's: evaluated there without the rewriting
// in front of them, as SQLite calls them.
NORVA_ENGINE_EXPORT void addOracleFunctions(sqlite3* db);

}  // namespace norva::engine
