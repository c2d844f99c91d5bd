#pragma once

#include <QString>

namespace norva::engine::plsql {

// The code of a predefined exception (NO_DATA_FOUND is 1403), 0 for any
// other name.
int predefinedException(const QString& name);

// Oracle's text for an error the block itself raises, without the
// "ORA-nnnnn: " prefix; empty for codes it has none for.
QString standardMessage(int code);

// Oracle's error codes of PL/SQL's own failures.
namespace code {
inline constexpr int NoDataFound = 1403;
inline constexpr int TooManyRows = 1422;
inline constexpr int InvalidCursor = 1001;
inline constexpr int CursorAlreadyOpen = 6511;
inline constexpr int CaseNotFound = 6592;
inline constexpr int UnhandledUserException = 6510;
inline constexpr int NumericOverflow = 1426;
inline constexpr int UnknownSavepoint = 1086;
inline constexpr int NullDynamicStatement = 6535;
}  // namespace code

}  // namespace norva::engine::plsql
