// NVL, NVL2, DECODE, GREATEST and LEAST.

#include "functions/FunctionSupport.h"
#include "norva/engine/Values.h"

namespace norva::engine::functions {

namespace {

// The type a value imposes on its companions in NVL, NVL2 and DECODE.
enum class Kind { Null, Number, Date, Text };

Kind kindOf(const Args& a, int i)
{
    if (a.isNull(i))
        return Kind::Null;
    if (a.isNumber(i))
        return Kind::Number;
    return a.isDate(i) ? Kind::Date : Kind::Text;
}

// Argument `i` converted to `kind` as Oracle converts it implicitly:
// ORA-01722 for a text that is no number, a date's errors for one that is no
// date; a text takes a number as its text.
Result convertedTo(const Args& a, int i, Kind kind)
{
    if (a.isNull(i))
        return {};
    switch (kind) {
    case Kind::Number:
        return a.isNumber(i) ? Result(a[i]) : numberResult(*a.decimal(i));
    case Kind::Date:
        return a.isDate(i) ? Result(a[i]) : Result(toDateText(*a.date(i)));
    case Kind::Text:
        return a.isNumber(i) ? Result(*a.text(i)) : Result(a[i]);
    case Kind::Null:
        break;
    }
    return a[i];
}

// NVL evaluates both arguments and converts the second to the first's type.
Result nvl(const Args& a)
{
    const Kind kind = kindOf(a, 0);
    if (kind == Kind::Null)
        return a[1];
    convertedTo(a, 1, kind);
    return a[0];
}

// NVL2(e1, e2, e3): e3 converted to e2's type.
Result nvl2(const Args& a)
{
    const Kind kind = kindOf(a, 1);
    Result otherwise = kind == Kind::Null ? Result(a[2]) : convertedTo(a, 2, kind);
    return a.isNull(0) ? otherwise : Result(a[1]);
}

// DECODE's comparison: NULL matches NULL; otherwise both sides are read as
// the first search value's type.
bool decodeMatches(const Args& a, int left, int right, Kind compareAs)
{
    if (a.isNull(left) || a.isNull(right))
        return a.isNull(left) && a.isNull(right);
    switch (compareAs) {
    case Kind::Number:
        if (a.isInteger(left) && a.isInteger(right))
            return sqlite3_value_int64(a[left]) == sqlite3_value_int64(a[right]);
        return *a.number(left) == *a.number(right);
    case Kind::Date:
        return *a.date(left) == *a.date(right);
    case Kind::Text:
    case Kind::Null:
        break;
    }
    return *a.text(left) == *a.text(right);
}

// DECODE(expr, search1, result1, ..., [default]): the result has the first
// result's type (the number 5 from decode(2, 1, 1, '05')).
Result decode(const Args& a)
{
    const bool hasDefault = a.count() % 2 == 0;
    const int pairsEnd = hasDefault ? a.count() - 1 : a.count();
    const Kind compareAs = kindOf(a, 1);
    const Kind resultKind = kindOf(a, 2);
    auto result = [&](int i) { return resultKind == Kind::Null ? Result(a[i]) : convertedTo(a, i, resultKind); };
    for (int i = 1; i + 1 < pairsEnd; i += 2) {
        if (decodeMatches(a, 0, i, compareAs))
            return result(i + 1);
    }
    if (hasDefault)
        return result(a.count() - 1);
    return {};
}

// GREATEST and LEAST: the first argument decides whether the comparison is by
// number or by text; any NULL makes the result NULL.
Result extreme(const Args& a, bool greatest)
{
    for (int i = 0; i < a.count(); ++i) {
        if (a.isNull(i))
            return {};
    }
    if (a.isNumber(0)) {
        int best = 0;
        double bestValue = *a.number(0);
        for (int i = 1; i < a.count(); ++i) {
            const double value = *a.number(i);
            if (greatest ? value > bestValue : value < bestValue) {
                best = i;
                bestValue = value;
            }
        }
        return a.isNumber(best) ? Result(a[best]) : numberResult(bestValue);
    }
    QString bestText = *a.text(0);
    for (int i = 1; i < a.count(); ++i) {
        QString text = *a.text(i);
        if (greatest ? text > bestText : text < bestText)
            bestText = std::move(text);
    }
    return bestText;
}

Result greatest(const Args& a)
{
    return extreme(a, true);
}

Result least(const Args& a)
{
    return extreme(a, false);
}

const FunctionDef definitions[] = {
    {"NVL", 2, 2, nvl},
    {"NVL2", 3, 3, nvl2},
    {"DECODE", 3, -1, decode},
    {"GREATEST", 1, -1, greatest},
    {"LEAST", 1, -1, least},
};

}  // namespace

std::span<const FunctionDef> generalFunctions()
{
    return definitions;
}

}  // namespace norva::engine::functions
