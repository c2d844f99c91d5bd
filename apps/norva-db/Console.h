#pragma once

#include <QTextStream>

namespace norva::db {

// What a command reports back to the shell.
enum ExitCode : int {
    Success = 0,
    Failure = 1,      // a statement failed or the database could not be opened
    UsageFailure = 2  // the command line itself is wrong
};

// The program's standard streams, in UTF-8 whatever the locale says.
class Console {
public:
    Console();

    QTextStream& in() { return in_; }
    QTextStream& out() { return out_; }
    QTextStream& err() { return err_; }

    // A failure as "norva-db: message"; whatever was printed before it on
    // standard output is flushed first, so that both streams stay in order.
    void fail(const QString& message);

private:
    QTextStream in_;
    QTextStream out_;
    QTextStream err_;
};

}  // namespace norva::db
