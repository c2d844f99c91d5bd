/*
 * Wraps one prepared SQLite statement for the dictionary code. The constructor prepares the
 * statement, bind calls chain, and step returns true while a row is available and false when done.
 * Each prepare and step result code is passed to native::check. The destructor finalizes the
 * statement, and copying is deleted so that finalize runs once. The column readers are meant for
 * the row the last step produced.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <sqlite3.h>

#include "core/Native.h"

namespace norva::engine::catalog {

// One statement on the engine's own dictionary tables, finalized when it goes.
class Query {
public:
    Query(sqlite3* db, const char* sql) : db_(db)
    {
        native::check(db, sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr));
    }
    ~Query() { sqlite3_finalize(statement_); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& bind(int index, const QVariant& value)
    {
        native::bind(statement_, index, value);
        return *this;
    }
    bool step()
    {
        // Any code other than SQLITE_ROW makes step return false, including SQLITE_DONE. Callers
        // loop on it until then.
        const int rc = sqlite3_step(statement_);
        native::check(db_, rc);
        return rc == SQLITE_ROW;
    }
    QString text(int column) const
    {
        // Reads the text before the byte count, the order SQLite requires for the count to match
        // the UTF-8 buffer. A NULL column yields an empty string.
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement_, column)),
                                 sqlite3_column_bytes(statement_, column));
    }
    QByteArray bytes(int column) const
    {
        // A NULL column yields an empty array; verifyRole relies on this to spot a role without a
        // password.
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement_, column)),
                          sqlite3_column_bytes(statement_, column));
    }
    qint64 integer(int column) const { return sqlite3_column_int64(statement_, column); }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace norva::engine::catalog
