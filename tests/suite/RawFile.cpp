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
