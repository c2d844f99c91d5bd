#pragma once

#include <sqlite3.h>

#include <optional>

namespace norva::engine::functions {

// GCC's and Clang's 128-bit integer: 38 decimal digits.
__extension__ typedef __int128 Wide;

// A NUMBER as a decimal: mantissa x 10^exponent, exact for the values the
// engine stores (integers, and doubles read with 15 significant digits as
// Decimal does). Sums, differences and products are exact while the
// mantissa fits 38 digits; quotients keep 38 significant digits. Only the
// final result becomes a double, the nearest one to the decimal, which prints
// as the decimal.
class ExactNumber {
public:
    ExactNumber() : mantissa_(0), exponent_(0) {}
    static ExactNumber fromInteger(long long value) { return ExactNumber(value, 0); }
    static ExactNumber fromDouble(double value);
    // INTEGER or REAL; nullopt for other types.
    static std::optional<ExactNumber> fromValue(sqlite3_value* value);

    // nullopt when the exact result does not fit.
    std::optional<ExactNumber> plus(const ExactNumber& other) const;
    std::optional<ExactNumber> times(const ExactNumber& other) const;
    // The divisor is not zero.
    std::optional<ExactNumber> dividedBy(const ExactNumber& other) const;
    ExactNumber negated() const { return ExactNumber(-mantissa_, exponent_); }

    bool isZero() const { return mantissa_ == 0; }
    // Digits after the decimal point (0 for integers).
    int decimals() const { return exponent_ < 0 ? -exponent_ : 0; }
    // Digits before the decimal point (0 for a value below 1).
    int integerDigits() const;
    double toDouble() const;
    // The value when it is an integer that fits 64 bits.
    std::optional<long long> toInteger() const;
    // Into SQLite's result: INTEGER when integral, else the nearest REAL.
    void setResult(sqlite3_context* context) const;

private:
    ExactNumber(Wide mantissa, int exponent) : mantissa_(mantissa), exponent_(exponent) {}
    void dropTrailingZeros();

    Wide mantissa_;
    int exponent_;
};

}  // namespace norva::engine::functions
