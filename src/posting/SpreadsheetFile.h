#pragma once

#include <QString>
#include <xlsxwriter.h>

#include "posting/OutputFile.h"

namespace norva::posting {

// A text cell of a CSV file as a spreadsheet will read it. Control characters
// other than tab and line breaks are dropped (no spreadsheet shows them, some
// stop there). Every field that holds a character some spreadsheet splits at
// (a semicolon, a comma, a tab, a line break) or a quote is quoted, so that
// each field is one cell whichever separator the reader assumes; then a cell
// that would run as a formula (one that starts with =+-@, also after blanks
// the spreadsheet trims, or with a tab or a carriage return) starts with a
// quote, which makes it text.
QString csvText(const QString& value);

// An XLSX workbook (libxlsxwriter) made in a temporary file that takes the
// target's place only when the whole of it is written (OutputFile): a
// failure leaves the earlier file, and throws OutputNotWritten.
class Workbook {
public:
    explicit Workbook(const QString& path);
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_workbook* get() const { return book_; }

    // Writes the workbook and puts it in place of the target.
    void close();

private:
    [[noreturn]] void fail(lxw_error error) const;

    OutputFile output_;
    lxw_workbook* book_;
};

}  // namespace norva::posting
