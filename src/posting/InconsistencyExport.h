#pragma once

#include <QString>

namespace norva::posting {

// The inconsistency table's rows in the review grid's columns (the whole
// description), as a spreadsheet: CSV (UTF-8, a header row) or XLSX (typed
// cells, the header frozen, and a second sheet with the count per
// description). The format follows the file's suffix, ".csv" or ".xlsx";
// another suffix is refused with std::invalid_argument, a file that cannot be
// written with std::runtime_error. Reads through the session's connection.
void exportInconsistencies(const QString& path);

// Whether exportInconsistencies takes the file's suffix.
bool isExportFile(const QString& path);

}  // namespace norva::posting
