#pragma once

#include <QLoggingCategory>

namespace norva::data {

// Debug messages are off unless QT_LOGGING_RULES turns on "norva.data.debug".
Q_DECLARE_LOGGING_CATEGORY(lcData)

}  // namespace norva::data
