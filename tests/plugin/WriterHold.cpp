/*
 * A thread opens the file, takes SQLite's write lock with BEGIN IMMEDIATE, reports the outcome
 * through one promise, and waits on another before rolling back.
 */
#include "WriterHold.h"

#include <QFile>
#include <sqlite3.h>

namespace norva::test {

WriterHold::WriterHold(const QString& path) : heldFuture_(held_.get_future())
{
    thread_ = std::thread([this, file = QFile::encodeName(path), released = released_.get_future()] {
        sqlite3* db = nullptr;
        bool held = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
        if (held) {
            // Lets BEGIN IMMEDIATE wait up to 60 seconds for another writer instead of failing at
            // once.
            sqlite3_busy_timeout(db, 60000);
            held = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        }
        held_.set_value(held);
        if (held) {
            released.wait();
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        sqlite3_close(db);
    });
}

WriterHold::~WriterHold()
{
    // Releasing first lets a thread that holds the lock finish, so join can return.
    release();
    thread_.join();
}

bool WriterHold::waitUntilHeld()
{
    return heldFuture_.get();
}

void WriterHold::release()
{
    if (!std::exchange(releasedOnce_, true))
        released_.set_value();
}

}  // namespace norva::test
