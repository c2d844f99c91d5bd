#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>
#include <string>

#include "norva/engine/Export.h"

namespace norva::engine {

// How Oracle values live in SQLite:
// - NUMBER: INTEGER or REAL;
// - VARCHAR2: TEXT, never the empty string (Oracle's '' is NULL);
// - DATE: TEXT in the fixed form "YYYY-MM-DD HH:MM:SS", so that text order is
//   date order and a date comes back from any expression as a date.

NORVA_ENGINE_EXPORT QString toDateText(const QDateTime& value);
NORVA_ENGINE_EXPORT QString toDateText(const QDate& value);
// The stored form as UTF-8, written straight from the fields.
NORVA_ENGINE_EXPORT QByteArray dateTextUtf8(const QDate& date, const QTime& time);
// Accepts exactly the stored form; anything else is no date.
NORVA_ENGINE_EXPORT std::optional<QDateTime> parseDateText(QStringView text);
NORVA_ENGINE_EXPORT std::optional<QDateTime> parseDateText(const char* utf8, qsizetype length);
NORVA_ENGINE_EXPORT bool isDateText(const char* utf8, int length);

// Oracle's text for a number in implicit conversions and in its tools:
// 5, 2.5, -.5, .25, 1234567.891 (no exponent for ordinary magnitudes).
NORVA_ENGINE_EXPORT QString formatNumber(double value);
NORVA_ENGINE_EXPORT QString formatNumber(qint64 value);

// Oracle's implicit conversion of a text to a number (leading and trailing
// blanks allowed, no thousands separators); nullopt when it is no number.
NORVA_ENGINE_EXPORT std::optional<double> parseNumber(QStringView text);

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
