#pragma once

#include <QString>

namespace norva::forms {

// The library's short date format: two-digit day, two-digit month, four-digit
// year, joined by the date separator of the workstation's own short format
// (e.g. "dd/MM/yyyy" for "d/M/yy", "dd.MM.yyyy" for "dd.MM.yy"); '/' when that
// format has none.
QString libraryShortDateFormat(const QString& workstationShortFormat);

}  // namespace norva::forms
