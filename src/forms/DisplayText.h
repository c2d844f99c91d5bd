#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>
#include <optional>

namespace norva::forms {

// How the library's grids and reports show a column value: a date in the
// library's short date format (with the time when it has one), a number in
// `locale`'s notation (the workstation's) by data::numberText, with the
// field's declared scale when it is known, null as nothing. A value handed
// back to a program rather than shown takes QLocale::c().
QString displayText(const QVariant& value, std::optional<int> scale = std::nullopt,
                    const QLocale& locale = QLocale());

// Numbers are shown right-aligned.
bool isNumber(const QVariant& value);

// What a grid cell holding `value` gives for `role`: its display text and
// its alignment; nothing for any other role. One rule for every grid of the
// library, so that none falls back on the view's own formatting (six
// significant digits, the locale's long dates).
QVariant cellData(const QVariant& value, int role, std::optional<int> scale = std::nullopt);

}  // namespace norva::forms
