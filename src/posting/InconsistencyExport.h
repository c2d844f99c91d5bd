#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace norva::posting {

// How a CSV file is written.
enum class CsvDialect {
    // "pt-BR": what a Brazilian spreadsheet opens as it is: `;` between
    // fields, the decimal comma, dd/mm/yyyy dates, UTF-8 with a byte order mark.
    Brazilian,
    // "rfc4180": for programs: `,` between fields, the decimal point, ISO
    // dates (yyyy-mm-dd), UTF-8 without a mark.
    Rfc4180,
};

// The dialect of that name ("pt-BR", "rfc4180", in any case), or none.
std::optional<CsvDialect> csvDialectNamed(QStringView name);

// The inconsistency table's rows in the review grid's columns (the whole
// description), as a spreadsheet: CSV (a header row, CRLF line ends; a text
// cell that a spreadsheet would run as a formula starts with a quote) or XLSX
// (typed cells, the header frozen, and a second sheet with the count per
// description). The format follows the file's suffix, ".csv" or ".xlsx";
// another suffix is refused with std::invalid_argument. The file is written
// whole or not at all (OutputFile): a name that cannot be written and a
// failed writing throw OutputNotWritten and leave an earlier file as it was.
// Reads through the session's connection.
void exportInconsistencies(const QString& path, CsvDialect dialect = CsvDialect::Brazilian);

// Whether exportInconsistencies takes the file's suffix.
bool isExportFile(const QString& path);

}  // namespace norva::posting
