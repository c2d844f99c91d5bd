#pragma once

#include <QString>
#include <QStringList>
#include <vector>

struct sqlite3;

// The engine's own dictionary inside a database file: roles with their
// password digests, the definitions of session-private tables and the modules
// that hold the file's stored routines.
namespace norva::engine::catalog {

void createRole(sqlite3* db, const QString& role, const QString& password);
// Throws ORA-01919 for an unknown role and ORA-01979 for a wrong password.
void verifyRole(sqlite3* db, const QString& role, const QString& password);

void addSessionTable(sqlite3* db, const QString& name, const QString& definition);
// Definitions of session-private tables and their indexes, in the order they
// were made.
QStringList sessionTables(sqlite3* db);
bool isSessionTable(sqlite3* db, const QString& name);

// A table or view of the file, under the name its users write.
struct Object {
    enum class Kind { Table, View, System };
    QString name;
    Kind kind;
};
// Every table and view, ordered by stored name. The engine's own dictionary
// tables and SQLite's count as system tables.
std::vector<Object> objects(sqlite3* db);

// A column of a table or view as its definition gives it, in column order.
struct Column {
    QString name;
    QString declaredType;
    bool notNull = false;
    QString defaultText;  // the DEFAULT expression as written; empty for none
    int keyPosition = 0;  // 1-based position in the primary key, 0 outside it
};
// The columns of the table or view stored under `storedName` (SQLite's
// spelling); empty when there is none.
std::vector<Column> columns(sqlite3* db, const QString& storedName);

// Routine modules that the file's procedures live in.
void addModule(sqlite3* db, const QString& name);
QStringList modules(sqlite3* db);

}  // namespace norva::engine::catalog
