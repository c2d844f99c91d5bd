#pragma once

#include <QStringList>

namespace norva::test {

// Collects every Qt log message, debug ones of the library included.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    static QStringList lines();
};

}  // namespace norva::test
