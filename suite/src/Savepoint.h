#pragma once

#include <QString>

namespace norva::engine {
class Connection;
}

namespace norva::suite {

// A savepoint of a procedure's own inside its caller's transaction: unless
// released, everything done after it is undone when it goes out of scope, so
// that a procedure that fails, or decides to undo its work, leaves its
// caller's earlier work as it was.
class Savepoint {
public:
    Savepoint(engine::Connection& connection, QString name);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    void release();

private:
    engine::Connection& connection_;
    QString name_;
    bool open_ = true;
};

}  // namespace norva::suite
