#include "functions/ExactNumber.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <string>

namespace norva::engine::functions {

namespace {

constexpr int maximumDigits = 38;

// 10^n for 0 <= n <= 38.
Wide powerOfTen(int n)
{
    Wide value = 1;
    for (int i = 0; i < n; ++i)
        value *= 10;
    return value;
}

Wide magnitude(Wide value)
{
    return value < 0 ? -value : value;
}

// m x 10^shift, when it fits.
std::optional<Wide> scaled(Wide m, int shift)
{
    if (shift > maximumDigits)
        return m == 0 ? std::optional<Wide>(0) : std::nullopt;
    Wide result = 0;
    if (__builtin_mul_overflow(m, powerOfTen(shift), &result))
        return std::nullopt;
    return result;
}

std::string digitsOf(Wide value)
{
    std::string text;
    Wide rest = magnitude(value);
    do {
        text.insert(text.begin(), char('0' + int(rest % 10)));
        rest /= 10;
    } while (rest != 0);
    return text;
}

}  // namespace

ExactNumber ExactNumber::fromDouble(double value)
{
    if (value == 0 || !std::isfinite(value))
        return ExactNumber(0, 0);
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14).ptr;
    Wide mantissa = 0;
    const char* p = buffer;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    for (; p < end && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            mantissa = mantissa * 10 + (*p - '0');
    }
    int exponent = 0;
    const char* exponentText = p + 1 + (p[1] == '+' ? 1 : 0);
    std::from_chars(exponentText, end, exponent);
    ExactNumber number(negative ? -mantissa : mantissa, exponent - 14);
    number.dropTrailingZeros();
    return number;
}

std::optional<ExactNumber> ExactNumber::fromValue(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: return fromInteger(sqlite3_value_int64(value));
    case SQLITE_FLOAT: return fromDouble(sqlite3_value_double(value));
    default: return std::nullopt;
    }
}

void ExactNumber::dropTrailingZeros()
{
    if (mantissa_ == 0) {
        exponent_ = 0;
        return;
    }
    while (mantissa_ % 10 == 0) {
        mantissa_ /= 10;
        ++exponent_;
    }
}

std::optional<ExactNumber> ExactNumber::plus(const ExactNumber& other) const
{
    const ExactNumber& low = exponent_ <= other.exponent_ ? *this : other;
    const ExactNumber& high = exponent_ <= other.exponent_ ? other : *this;
    const auto aligned = scaled(high.mantissa_, high.exponent_ - low.exponent_);
    Wide sum = 0;
    if (!aligned || __builtin_add_overflow(low.mantissa_, *aligned, &sum))
        return std::nullopt;
    return ExactNumber(sum, low.exponent_);
}

std::optional<ExactNumber> ExactNumber::times(const ExactNumber& other) const
{
    Wide product = 0;
    if (__builtin_mul_overflow(mantissa_, other.mantissa_, &product))
        return std::nullopt;
    ExactNumber result(product, exponent_ + other.exponent_);
    result.dropTrailingZeros();
    return result;
}

std::optional<ExactNumber> ExactNumber::dividedBy(const ExactNumber& other) const
{
    // Widen the dividend to 37 digits so that the quotient keeps at least as
    // many significant digits as Oracle prints, then round the last one.
    Wide dividend = mantissa_;
    int shift = 0;
    const Wide limit = powerOfTen(maximumDigits - 2);
    while (dividend != 0 && magnitude(dividend) < limit) {
        dividend *= 10;
        ++shift;
    }
    const Wide divisor = other.mantissa_;
    Wide quotient = dividend / divisor;
    const Wide remainder = dividend % divisor;
    if (magnitude(remainder) * 2 >= magnitude(divisor))
        quotient += (dividend < 0) == (divisor < 0) ? 1 : -1;
    ExactNumber result(quotient, exponent_ - other.exponent_ - shift);
    result.dropTrailingZeros();
    return result;
}

int ExactNumber::integerDigits() const
{
    if (mantissa_ == 0)
        return 0;
    const int digits = int(digitsOf(mantissa_).size()) + exponent_;
    return digits > 0 ? digits : 0;
}

double ExactNumber::toDouble() const
{
    if (mantissa_ == 0)
        return 0;
    const std::string text = (mantissa_ < 0 ? "-" : "") + digitsOf(mantissa_) + 'e' + std::to_string(exponent_);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::optional<long long> ExactNumber::toInteger() const
{
    if (exponent_ < 0)
        return std::nullopt;
    const auto value = scaled(mantissa_, exponent_);
    if (!value || *value > Wide(INT64_MAX) || *value < Wide(INT64_MIN))
        return std::nullopt;
    return static_cast<long long>(*value);
}

void ExactNumber::setResult(sqlite3_context* context) const
{
    if (const auto integer = toInteger())
        return sqlite3_result_int64(context, *integer);
    sqlite3_result_double(context, toDouble());
}

}  // namespace norva::engine::functions
