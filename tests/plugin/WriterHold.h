#pragma once

#include <QString>
#include <future>
#include <thread>

namespace norva::test {

// Another program writing a database file: it takes the file's write lock
// with plain SQLite, as soon as it can, and keeps it on a thread of its own
// until released (at the latest when this object goes).
class WriterHold {
public:
    explicit WriterHold(const QString& path);
    ~WriterHold();
    WriterHold(const WriterHold&) = delete;
    WriterHold& operator=(const WriterHold&) = delete;

    // Returns once the lock is held; false when it could not be taken.
    bool waitUntilHeld();
    void release();

private:
    std::promise<bool> held_;
    std::future<bool> heldFuture_;
    std::promise<void> released_;
    bool releasedOnce_ = false;
    std::thread thread_;
};

}  // namespace norva::test
