#include "plsql/Exceptions.h"

#include <QHash>

#include "norva/engine/Errors.h"

namespace norva::engine::plsql {

using namespace Qt::StringLiterals;

int predefinedException(const QString& name)
{
    static const QHash<QString, int> codes = {
        {u"NO_DATA_FOUND"_s, code::NoDataFound},
        {u"TOO_MANY_ROWS"_s, code::TooManyRows},
        {u"ZERO_DIVIDE"_s, 1476},
        {u"VALUE_ERROR"_s, ora::NumericOrValueError},
        {u"DUP_VAL_ON_INDEX"_s, 1},
        {u"INVALID_NUMBER"_s, ora::InvalidNumber},
        {u"CURSOR_ALREADY_OPEN"_s, code::CursorAlreadyOpen},
        {u"INVALID_CURSOR"_s, code::InvalidCursor},
        {u"CASE_NOT_FOUND"_s, code::CaseNotFound},
        {u"PROGRAM_ERROR"_s, 6501},
        {u"STORAGE_ERROR"_s, 6500},
        {u"ROWTYPE_MISMATCH"_s, 6504},
        {u"TIMEOUT_ON_RESOURCE"_s, 51},
        {u"NOT_LOGGED_ON"_s, 1012},
        {u"LOGIN_DENIED"_s, 1017},
    };
    return codes.value(name);
}

QString standardMessage(int code)
{
    static const QHash<int, QString> messages = {
        {code::NoDataFound, u"no data found"_s},
        {code::TooManyRows, u"exact fetch returns more than requested number of rows"_s},
        {1476, u"divisor is equal to zero"_s},
        {ora::NumericOrValueError, u"PL/SQL: numeric or value error"_s},
        {1, u"unique constraint (.) violated"_s},
        {ora::InvalidNumber, u"invalid number"_s},
        {code::CursorAlreadyOpen, u"PL/SQL: cursor already open"_s},
        {code::InvalidCursor, u"invalid cursor"_s},
        {code::CaseNotFound, u"CASE not found while executing CASE statement"_s},
        {6501, u"PL/SQL: program error"_s},
        {6500, u"PL/SQL: storage error"_s},
        {6504, u"PL/SQL: Return types of Result Set variables or query do not match"_s},
        {code::UnhandledUserException, u"PL/SQL: unhandled user-defined exception"_s},
        {code::NumericOverflow, u"numeric overflow"_s},
    };
    return messages.value(code);
}

}  // namespace norva::engine::plsql
