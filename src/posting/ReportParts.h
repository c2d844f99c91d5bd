#pragma once

#include <QFont>
#include <QString>

#include "report/ReportLayout.h"

namespace norva::posting::report_parts {

// What the posting reports share: A4 portrait with equal side margins, the
// header that names the rows' scope and the footer with the issue date and
// "Pág. N de M". Millimetres within the margins.

// The width between the side margins of A4 portrait.
inline constexpr double sideMargin = 6.35;
inline constexpr double designWidth = 210.0 - 2 * sideMargin;

QFont arial(double points, bool bold = false, bool italic = false);

report::TextElement label(const QString& text, const QFont& font, report::MmRect box,
                          Qt::Alignment alignment = Qt::AlignLeft);

// The top of the n-th line of the scope (0: company, 1: branch, 2: origin,
// 3: period).
double scopeLine(int line);

// The header's upper part: the title on the right, the outcome note
// (`pplbSituacao`) under it on the left, then the labelled company
// (`pplbEmpresa`), branch (`pplbFilial`), origin (`pplbOrigem`) and period
// (`pplbPeriodo`), and a line across at the band's height, where the report's
// column headings go.
report::Band scopeHeader(const QString& title);

// The page set-up, the document's name and the footer of a posting report.
report::ReportLayout pageLayout(const QString& title, const QString& dateFormat);

}  // namespace norva::posting::report_parts
