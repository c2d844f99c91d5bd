#pragma once

#include <QString>
#include <optional>
#include <string>

namespace norva::engine {

// A number as Oracle's decimal NUMBER holds it: digits x 10^-scale. A double is
// read with 15 significant digits, so that 0.57 stays 0.57 and ROUND, TRUNC and
// TO_CHAR round the decimal value Oracle would have stored, not its binary
// approximation.
class Decimal {
public:
    enum class Rounding { HalfAwayFromZero, TowardZero, Floor, Ceiling };

    static Decimal fromDouble(double value);
    static Decimal fromInteger(qint64 value);

    // The value with at most `decimals` fractional digits (a negative count
    // rounds to tens, hundreds...).
    Decimal rounded(int decimals, Rounding mode = Rounding::HalfAwayFromZero) const;

    bool isZero() const { return digits_.empty(); }
    bool isNegative() const { return negative_; }
    // Digits after the decimal point in the shortest exact form (0 for integers).
    int decimals() const { return scale_ > 0 ? scale_ : 0; }
    // "1234" for 1234.5, "" for .5 and for zero.
    QString integerDigits() const;
    // "5" for 1234.5: exactly decimals() digits.
    QString fractionDigits() const;
    // Oracle's text for the number, as formatNumber gives it.
    QString toText() const;
    double toDouble() const;
    std::optional<qint64> toInteger() const;

private:
    void normalize();

    bool negative_ = false;
    std::string digits_;  // no leading or trailing zeros; empty for zero
    int scale_ = 0;
};

}  // namespace norva::engine
