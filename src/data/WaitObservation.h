#pragma once

#include <QDateTime>
#include <chrono>
#include <functional>

namespace norva::data {

// A statement of the library's connection that waits while another session
// writes the database (another posting run, most often): since when, and
// for how long so far.
struct OtherSessionWait {
    QDateTime since;
    std::chrono::milliseconds waited{0};
};

// Answers whether to go on waiting.
using WaitObserver = std::function<bool(const OtherSessionWait& wait)>;

// While it lives, a statement of the library's connection that must wait for
// another session's writing waits as long as that session writes, and tells
// `observer` so about every quarter of a second, on the thread that runs the
// statement (a window that shows it hands it to its own thread). When the
// observer answers false the statement gives up and fails with the
// database's cancel error (ORA-01013). Without an observation the embedded
// engine waits ten seconds (ORA-00054). On a server that waits by itself
// (Oracle through Qt's drivers) the wait goes on unobserved.
class WaitObservation {
public:
    explicit WaitObservation(WaitObserver observer);
    ~WaitObservation();
    WaitObservation(const WaitObservation&) = delete;
    WaitObservation& operator=(const WaitObservation&) = delete;
};

}  // namespace norva::data
