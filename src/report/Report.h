#pragma once

#include <QDateTime>
#include <functional>

#include "report/ReportLayout.h"

class QPrinter;

namespace norva::report {

class Rows;

// A band report printed with QPainter: the header band at the top of every
// page, one detail band per row (a row that does not fit on the rest of a
// page moves to the next one; a stretching text taller than a page goes on
// over the following pages), the summary band after the last row, the footer
// band at the bottom of every page. No rows give one page with header,
// summary and footer. The rows are read twice: the pages are counted before
// they are painted.
class Report {
public:
    explicit Report(ReportLayout layout) : layout_(std::move(layout)) {}

    ReportLayout& layout() { return layout_; }
    const ReportLayout& layout() const { return layout_; }

    // Runs before each printing, e.g. to set label texts.
    void setBeforePrint(std::function<void()> handler) { beforePrint_ = std::move(handler); }

    // Paper, orientation, margins and the document's name, before a print
    // dialog.
    void setUp(QPrinter& printer) const;
    // Prints on the printer as it is set up. Throws std::runtime_error when
    // the printer cannot be painted on.
    void print(QPrinter& printer, Rows& rows, const QDateTime& printedAt = QDateTime::currentDateTime());

private:
    ReportLayout layout_;
    std::function<void()> beforePrint_;
};

}  // namespace norva::report
