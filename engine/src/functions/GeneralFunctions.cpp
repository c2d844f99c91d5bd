// NVL, NVL2, DECODE, GREATEST and LEAST.

#include "functions/FunctionSupport.h"

namespace norva::engine::functions {

namespace {

Result nvl(const Args& a)
{
    return a[a.isNull(0) ? 1 : 0];
}

Result nvl2(const Args& a)
{
    return a[a.isNull(0) ? 2 : 1];
}

// DECODE's comparison: NULL matches NULL; a number against a number or a
// numeric text compares numerically, anything else as text.
bool decodeMatches(const Args& a, int left, int right)
{
    if (a.isNull(left) || a.isNull(right))
        return a.isNull(left) && a.isNull(right);
    if (a.isInteger(left) && a.isInteger(right))
        return sqlite3_value_int64(a[left]) == sqlite3_value_int64(a[right]);
    if (a.isNumber(left) || a.isNumber(right)) {
        const auto x = a.numberIfAny(left);
        const auto y = a.numberIfAny(right);
        if (x && y)
            return *x == *y;
    }
    return *a.text(left) == *a.text(right);
}

Result decode(const Args& a)
{
    // DECODE(expr, search1, result1, ..., [default])
    const bool hasDefault = a.count() % 2 == 0;
    const int pairsEnd = hasDefault ? a.count() - 1 : a.count();
    for (int i = 1; i + 1 < pairsEnd; i += 2) {
        if (decodeMatches(a, 0, i))
            return a[i + 1];
    }
    if (hasDefault)
        return a[a.count() - 1];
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
