#include "RawFile.h"

#include <sqlite3.h>

namespace norva::test {

QString writeAroundTheEngine(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    QString failure;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        failure = QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        sqlite3_busy_timeout(db, 10000);
        // The engine's column triggers ask whether a row fits its columns and
        // for each value's stored form; a program past the engine's rules
        // answers yes and keeps the value as given.
        sqlite3_create_function(
            db, "NORVA_COLUMNS_FIT", -1, SQLITE_UTF8, nullptr,
            [](sqlite3_context* context, int, sqlite3_value**) { sqlite3_result_int(context, 1); }, nullptr, nullptr);
        sqlite3_create_function(
            db, "NORVA_COLUMN_VALUE", 4, SQLITE_UTF8, nullptr,
            [](sqlite3_context* context, int, sqlite3_value** values) { sqlite3_result_value(context, values[3]); },
            nullptr, nullptr);
        char* error = nullptr;
        const QByteArray text = "PRAGMA ignore_check_constraints = ON; " + sql.toUtf8();
        if (sqlite3_exec(db, text.constData(), nullptr, nullptr, &error) != SQLITE_OK)
            failure = QString::fromUtf8(error);
        sqlite3_free(error);
    }
    sqlite3_close(db);
    return failure;
}

}  // namespace norva::test
