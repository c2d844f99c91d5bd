#pragma once

#include <QVariant>

#include "norva/engine/Errors.h"

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;
struct sqlite3_context;

namespace norva::engine::native {

// Binds an engine value: the empty string and invalid or null variants become
// NULL, dates their stored text.
void bind(sqlite3_stmt* statement, int index, const QVariant& value);

// A column as the engine returns it: INTEGER as qlonglong, REAL as double,
// TEXT as QString, or as QDateTime for a DATE column or date-shaped computed
// text, BLOB as QByteArray, NULL as a null QVariant.
QVariant column(sqlite3_stmt* statement, int index);
QVariant value(sqlite3_value* value);
void setResult(sqlite3_context* context, const QVariant& value);

// Oracle's view of SQLite's last failure on a connection.
OracleError error(sqlite3* db, int resultCode);

// Throws error(db, rc) unless rc is SQLITE_OK, SQLITE_ROW or SQLITE_DONE.
void check(sqlite3* db, int resultCode);

// Runs SQL without results (pragmas, savepoints, catalog work).
void run(sqlite3* db, const char* sql);

}  // namespace norva::engine::native
