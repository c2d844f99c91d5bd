#pragma once

#include <QString>

struct sqlite3;

namespace norva::engine::columns {

// Gives the table that `definition` creates or alters (a CREATE TABLE or
// ALTER TABLE text in SQLite's dialect) Oracle's column rules: NUMBER(p,s),
// VARCHAR2(n), CHAR(n) and DATE columns round or refuse what a statement
// stores, whichever statement it is. Any other text is left alone.
void enforce(sqlite3* db, const QString& definition);

// Ahead of an ALTER TABLE text (SQLite's dialect): removes the rules of the
// table it alters, since SQLite refuses to drop a column that they name.
// enforce() gives the table its rules again, whether the ALTER TABLE ran or
// failed. Returns whether `definition` alters a table.
bool suspend(sqlite3* db, const QString& definition);

}  // namespace norva::engine::columns
