#pragma once

#include <QtGlobal>
#include <functional>
#include <optional>

#include "norva/engine/Errors.h"
#include "sql/Rewriter.h"

struct sqlite3;
struct sqlite3_stmt;

namespace norva::engine::constraints {

// Oracle checks a unique key once a statement has changed all its rows, so
// that "UPDATE t SET k = k + 1" over the keys 1 and 2 succeeds; SQLite checks
// each row as it changes and fails. After such a failure (nothing of the
// statement is left), the UPDATE runs again as one step: its rows are read
// with their new values, removed and put back with the same rowids under the
// same checks (the column rules' triggers, NOT NULL, CHECK, the unique keys
// among the final rows), foreign keys are checked at the end of the step,
// and a violation undoes the step. Returns the number of rows changed, or
// nullopt when the table is one this cannot serve (triggers of its own,
// foreign keys that act on removal, no rowid): then the first failure
// stands.
std::optional<qint64> updateAsOneStep(sqlite3* db, const sql::UpdatedRows& update,
                                      const std::function<void(sqlite3_stmt*)>& bind);

// Oracle's error for a failed foreign key of a statement: removing a parent
// row that has children is ORA-02292; a row whose parent is missing,
// ORA-02291. Other errors are returned as they are.
OracleError withForeignKeyCause(sqlite3* db, const QString& sqliteText, const OracleError& error);

// A statement that failed with SQLite's `resultCode`: throws Oracle's error
// for it (the statement reset), unless it is an UPDATE whose unique keys
// clashed only while its rows changed one by one; then returns the number of
// rows it changes run as one step. `bind` binds the statement's values to a
// statement of the same parameters.
qint64 afterFailure(sqlite3* db, sqlite3_stmt* statement, int resultCode, const sql::CompiledSql& sql,
                    const std::function<void(sqlite3_stmt*)>& bind);

}  // namespace norva::engine::constraints
