#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>
#include <optional>

class QSqlField;

namespace norva::data {

// An integer or floating-point type of the values a statement gives.
bool isNumberType(int typeId);

// The decimals a numeric field declares (NUMBER(15,2): 2), as its driver
// reports them in the field's precision; nullopt when the driver gives none
// or the field is no number.
std::optional<int> declaredScale(const QSqlField& field);

// A number as the user reads it, in `locale`'s notation (the workstation's by
// default), its digits grouped: with a known scale, exactly that many
// decimals (an amount: 16.379,50 under pt_BR); without one, every decimal the
// number holds up to fifteen significant digits (what a double holds for
// sure: 0.1 + 0.2 reads 0.3). A scale of 0 is a whole number such as a code
// or a key: its digits read as they are typed, ungrouped. Never in exponent
// notation.
QString numberText(double value, std::optional<int> scale = std::nullopt, const QLocale& locale = QLocale());

// A column value as the user reads it: a date in `dateFormat` (with the time
// when it has one), a number by numberText, null as nothing, anything else
// as its text.
QString valueText(const QVariant& value, const QString& dateFormat, std::optional<int> scale = std::nullopt,
                  const QLocale& locale = QLocale());

// A number the user typed, in `locale`'s notation or else in C's, as the
// plain decimal text a statement takes (49.000,5 gives 49000.5); nullopt
// when it is no number.
std::optional<QString> typedNumber(const QString& typed, const QLocale& locale = QLocale());

}  // namespace norva::data
