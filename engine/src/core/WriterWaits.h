#pragma once

#include <QDateTime>
#include <chrono>
#include <memory>
#include <mutex>

#include "norva/engine/Connection.h"

struct sqlite3;

namespace norva::engine {

// How a native connection waits while another session writes the file
// (SQLite allows one writer at a time): its busy handler. Without an
// observer it waits up to ten seconds, then the statement fails with
// ORA-00054; with one, it waits as long as the observer answers true, and a
// false answer cancels the statement with ORA-01013, as a user's cancel
// of a call does in Oracle.
class WriterWaits {
public:
    // Becomes the busy handler of `db`, for the life of this object.
    explicit WriterWaits(sqlite3* db);
    ~WriterWaits();
    WriterWaits(const WriterWaits&) = delete;
    WriterWaits& operator=(const WriterWaits&) = delete;

    // May be set from another thread than the one that waits.
    void setObserver(WaitObserver observer);

    // Whether the last failure "busy" on `db` was a wait its observer
    // cancelled; answers once.
    static bool cancelledOn(sqlite3* db);

private:
    static int onBusy(void* self, int attempts);
    bool retry(int attempts);

    sqlite3* db_;
    std::mutex mutex_;
    // Shared with a wait under way, which calls it outside the lock: one
    // observer, its state kept from call to call.
    std::shared_ptr<WaitObserver> observer_;
    // The wait going on: SQLite counts the attempts of each from 0.
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point lastTold_;
    QDateTime since_;
    bool cancelled_ = false;
};

}  // namespace norva::engine
