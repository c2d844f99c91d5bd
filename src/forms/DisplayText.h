#pragma once

#include <QString>
#include <QVariant>

namespace norva::forms {

// How the library's grids and reports show a column value: a date in the
// library's short date format (with the time when it has one), a number with
// every decimal the database holds and never in exponent notation, null as
// nothing.
QString displayText(const QVariant& value);

// Numbers are shown right-aligned.
bool isNumber(const QVariant& value);

// What a grid cell holding `value` gives for `role`: its display text and
// its alignment; nothing for any other role. One rule for every grid of the
// library, so that none falls back on the view's own formatting (six
// significant digits, the locale's long dates).
QVariant cellData(const QVariant& value, int role);

}  // namespace norva::forms
