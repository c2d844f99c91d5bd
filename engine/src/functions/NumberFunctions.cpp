// Numeric functions, computed on decimal digits where Oracle's NUMBER is
// decimal, so that ROUND(2.675, 2) is 2.68 and MOD(5.5, 1.1) is 0.

#include <algorithm>
#include <cmath>

#include "functions/FunctionSupport.h"

namespace norva::engine::functions {

namespace {

using Rounding = Decimal::Rounding;

// Beyond this many decimals either way every double is already exact or zero.
constexpr qint64 decimalsBound = 400;

Result roundTo(const Args& a, Rounding mode)
{
    const auto value = a.decimal(0);
    const auto decimals = a.integerOr(1, 0);
    if (!value || !decimals)
        return {};
    return numberResult(value->rounded(int(std::clamp(*decimals, -decimalsBound, decimalsBound)), mode));
}

Result round(const Args& a)
{
    return a.isDate(0) ? roundDate(a) : roundTo(a, Rounding::HalfAwayFromZero);
}

Result trunc(const Args& a)
{
    return a.isDate(0) ? truncDate(a) : roundTo(a, Rounding::TowardZero);
}

Result floor(const Args& a)
{
    const auto value = a.decimal(0);
    return value ? numberResult(value->rounded(0, Rounding::Floor)) : Result();
}

Result ceil(const Args& a)
{
    const auto value = a.decimal(0);
    return value ? numberResult(value->rounded(0, Rounding::Ceiling)) : Result();
}

Result sign(const Args& a)
{
    const auto value = a.number(0);
    if (!value)
        return {};
    return qint64((*value > 0) - (*value < 0));
}

// Oracle's MOD keeps the dividend's sign, and MOD(a, 0) is a.
Result mod(const Args& a)
{
    if (a.isInteger(0) && a.isInteger(1)) {
        const qint64 x = sqlite3_value_int64(a[0]);
        const qint64 y = sqlite3_value_int64(a[1]);
        return y == 0 ? x : y == -1 ? 0 : x % y;
    }
    const auto x = a.number(0);
    const auto y = a.number(1);
    if (!x || !y)
        return {};
    if (*y == 0)
        return numberResult(*x);
    const double quotient = Decimal::fromDouble(*x / *y).rounded(0, Rounding::TowardZero).toDouble();
    // The exact remainder has no more decimals than the operands.
    const int decimals = std::max(Decimal::fromDouble(*x).decimals(), Decimal::fromDouble(*y).decimals());
    return numberResult(Decimal::fromDouble(*x - *y * quotient).rounded(decimals));
}

Result power(const Args& a)
{
    const auto base = a.number(0);
    const auto exponent = a.number(1);
    if (!base || !exponent)
        return {};
    if (*base < 0 && std::trunc(*exponent) != *exponent)
        failArgumentOutOfRange(formatNumber(*base));
    return numberResult(std::pow(*base, *exponent));
}

Result sqrt(const Args& a)
{
    const auto value = a.number(0);
    if (!value)
        return {};
    if (*value < 0)
        failArgumentOutOfRange(formatNumber(*value));
    return numberResult(std::sqrt(*value));
}

const FunctionDef definitions[] = {
    {"ROUND", 1, 2, round},
    {"TRUNC", 1, 2, trunc},
    {"FLOOR", 1, 1, floor},
    {"CEIL", 1, 1, ceil},
    {"SIGN", 1, 1, sign},
    {"MOD", 2, 2, mod},
    {"POWER", 2, 2, power},
    {"SQRT", 1, 1, sqrt},
};

}  // namespace

std::span<const FunctionDef> numberFunctions()
{
    return definitions;
}

}  // namespace norva::engine::functions
