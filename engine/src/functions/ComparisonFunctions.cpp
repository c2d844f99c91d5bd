// Oracle's comparison rules where the rewriter cannot tell the types apart:
// a text against a NUMBER is converted to a number, a text against a DATE to
// a date, two texts compare as texts; ORA_CMP_CHAR compares two CHAR
// literals blank-padded. The result is -1, 0 or 1, NULL when a side is NULL.

#include <cstring>

#include "functions/DateFormat.h"
#include "functions/ExactNumber.h"
#include "functions/FunctionSupport.h"

namespace norva::engine::functions {

namespace {

template <typename T>
qint64 order(const T& x, const T& y)
{
    return (x > y) - (x < y);
}

std::string_view utf8(sqlite3_value* value)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return {text ? text : "", std::size_t(sqlite3_value_bytes(value))};
}

// Read as the engine reads NUMBERs (15 significant digits for a double), so
// that a computed 0.1 + 0.2 equals '.3'.
qint64 compareNumbers(const Args& a)
{
    if (a.isInteger(0) && a.isInteger(1))
        return order(sqlite3_value_int64(a[0]), sqlite3_value_int64(a[1]));
    const auto x = ExactNumber::fromDouble(*a.number(0));  // ORA-01722 for a text that is no number
    const auto y = ExactNumber::fromDouble(*a.number(1));
    const auto difference = x.plus(y.negated());
    if (!difference)
        return order(x.toDouble(), y.toDouble());
    return difference->isZero() ? 0 : difference->toDouble() > 0 ? 1 : -1;
}

Result compare(const Args& a)
{
    if (a.isNull(0) || a.isNull(1))
        return {};
    if (a.isNumber(0) || a.isNumber(1))
        return compareNumbers(a);
    if (a.isDate(0) != a.isDate(1))
        return order(*a.date(0), *a.date(1));  // the text is read as a date
    const auto x = utf8(a[0]);
    const auto y = utf8(a[1]);
    return order(x, y);
}

std::string_view withoutTrailingBlanks(std::string_view text)
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

Result compareBlankPadded(const Args& a)
{
    if (a.isNull(0) || a.isNull(1))
        return {};
    return order(withoutTrailingBlanks(utf8(a[0])), withoutTrailingBlanks(utf8(a[1])));
}

const FunctionDef definitions[] = {
    {"ORA_CMP", 2, 2, compare},
    {"ORA_CMP_CHAR", 2, 2, compareBlankPadded},
};

}  // namespace

std::span<const FunctionDef> comparisonFunctions()
{
    return definitions;
}

}  // namespace norva::engine::functions
