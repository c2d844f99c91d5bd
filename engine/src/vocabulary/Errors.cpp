#include "norva/engine/Errors.h"

namespace norva::engine {

namespace {

QString fullText(int code, const QString& message)
{
    return QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(message);
}

}  // namespace

OracleError::OracleError(int code, const QString& message)
    : std::runtime_error(fullText(code, message).toStdString()),
      code_(code),
      message_(message),
      text_(fullText(code, message))
{
}

void raiseApplicationError(int code, const QString& message)
{
    // Oracle's own convention is a negative number; accept both signs.
    const int number = code < 0 ? -code : code;
    if (number < 20000 || number > 20999)
        throw OracleError(21000, QStringLiteral("error number argument to raise_application_error of %1 is out of range")
                                     .arg(code));
    throw OracleError(number, message);
}

}  // namespace norva::engine
