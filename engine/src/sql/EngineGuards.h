#pragma once

#include "sql/Lexer.h"

namespace norva::engine::sql {

// The engine keeps Oracle's column rules with triggers of its own (named
// NORVA$COLUMNS_...) and relies on SQLite's foreign key and CHECK
// enforcement; none of that may be switched off through the SQL a session
// sends. A PRAGMA, which would reach SQLite's switches (writable_schema,
// ignore_check_constraints, foreign_keys...), is no Oracle statement:
// ORA-00900. Dropping one of the engine's triggers is ORA-01031, as for an
// object of the database's own; a user's triggers stay droppable.
void refuseEngineBypass(const Tokens& tokens);

}  // namespace norva::engine::sql
