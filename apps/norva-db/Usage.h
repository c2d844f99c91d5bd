#pragma once

#include <QString>

namespace norva::db {

// A wrong command line: main prints the message and a pointer to --help.
struct UsageError {
    QString message;
};

// The whole help text of norva-db --help.
QString usageText();
// Its first lines only: how to call each command.
QString synopsis();

}  // namespace norva::db
