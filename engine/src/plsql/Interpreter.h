#pragma once

#include <QVariant>
#include <vector>

#include "plsql/Tree.h"

struct sqlite3_stmt;

namespace norva::engine {
class Connection;
class ConnectionState;
}  // namespace norva::engine

namespace norva::engine::plsql {

// Runs a parsed block on a connection and returns the rows its own SQL
// statements changed. The caller opens and closes the block's savepoint;
// this runs the statements, raising and handling PL/SQL exceptions, and
// throws OracleError with Oracle's framing for what the block leaves
// unhandled. `natives` keeps the native statements of the block's texts
// between executions (sized to tree.sqlCount); the caller finalizes them.
qint64 run(Connection& connection, ConnectionState& state, const Tree& tree, const std::vector<QVariant>& hostValues,
           std::vector<sqlite3_stmt*>& natives);

}  // namespace norva::engine::plsql
