#pragma once

#include <QString>
#include <QVariant>

namespace norva::forms {

// How the library's grids and reports show a column value: a date in the
// library's short date format (with the time when it has one), a number as
// the database gives it, null as nothing.
QString displayText(const QVariant& value);

// Numbers are shown right-aligned.
bool isNumber(const QVariant& value);

}  // namespace norva::forms
