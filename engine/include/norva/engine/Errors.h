#pragma once

#include <QString>
#include <stdexcept>

#include "norva/engine/Export.h"

namespace norva::engine {

// A failure as the suite's Oracle server words it: "ORA-00942: table or view
// does not exist". Every failure of the engine travels as this exception, so
// that callers and the suite's error translation see Oracle's texts.
class NORVA_ENGINE_EXPORT OracleError : public std::runtime_error {
public:
    OracleError(int code, const QString& message);

    int code() const { return code_; }
    // The whole text, "ORA-nnnnn: message" plus any following lines.
    QString text() const { return text_; }
    // The message without the "ORA-nnnnn: " prefix.
    QString message() const { return message_; }

private:
    int code_;
    QString message_;
    QString text_;
};

// What a stored procedure raises with a text of its own (codes 20000 to 20999),
// as RAISE_APPLICATION_ERROR does.
[[noreturn]] NORVA_ENGINE_EXPORT void raiseApplicationError(int code, const QString& message);

// Makes a failure the text that the C API's norva_last_error() reports on the
// calling thread, for modules that offer C entry points of their own.
NORVA_ENGINE_EXPORT void recordLastError(const OracleError& error);

namespace ora {
// Oracle's error codes that the engine reports.
inline constexpr int UniqueConstraint = 1;
inline constexpr int InvalidSql = 900;
inline constexpr int MissingExpression = 936;
inline constexpr int CommandNotEnded = 933;
inline constexpr int InvalidIdentifier = 904;
inline constexpr int TableOrViewMissing = 942;
inline constexpr int NotAllVariablesBound = 1008;
inline constexpr int CannotInsertNull = 1400;
inline constexpr int ValueTooLarge = 12899;
inline constexpr int InvalidNumber = 1722;
inline constexpr int NotValidMonth = 1843;
inline constexpr int DateFormatNotRecognized = 1821;
inline constexpr int LiteralDoesNotMatchFormat = 1861;
inline constexpr int QuotedStringNotTerminated = 1756;
inline constexpr int RoleDoesNotExist = 1919;
inline constexpr int InvalidRolePassword = 1979;
inline constexpr int ResourceBusy = 54;
inline constexpr int UserCancel = 1013;
inline constexpr int Deadlock = 60;
inline constexpr int NotConnected = 3114;
inline constexpr int PlsqlCompilation = 6550;
inline constexpr int NumericOrValueError = 6502;
inline constexpr int InvalidArgumentValue = 1428;
inline constexpr int ObjectExists = 955;
inline constexpr int InternalError = 600;
}  // namespace ora

}  // namespace norva::engine
