#pragma once

#include <QString>

#include "posting/PostingRun.h"

namespace norva::posting {

// "Lançamentos previstos" as a spreadsheet: the page's columns, one row per
// account, the total row and the entries counted once. CSV as a Brazilian
// spreadsheet opens it (`;` between fields, the decimal comma, UTF-8 with a
// byte order mark) or XLSX (numbers as numbers, the header frozen), by the
// file's suffix, ".csv" or ".xlsx"; another suffix is refused with
// std::invalid_argument. The file is written whole or not at all: a name that
// cannot be written and a failed writing throw OutputNotWritten and leave an
// earlier file as it was.
void exportForecast(const QString& path, const PostingTotals& totals);

}  // namespace norva::posting
