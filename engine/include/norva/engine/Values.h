#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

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

}  // namespace norva::engine
