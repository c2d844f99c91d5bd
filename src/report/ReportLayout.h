#pragma once

#include <QDateTime>
#include <QFont>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QVariant>
#include <functional>

namespace norva::report {

class Rows;

// A rectangle in millimetres from the top left corner of its band.
struct MmRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// Where a box goes when the printable width is not the one the layout was
// drawn for (other paper, other margins).
enum class Anchor {
    Left,     // stays where it is
    Right,    // keeps its distance from the right edge
    Stretch,  // keeps its left edge and its distance from the right edge
};

// What a text reads while its band prints.
struct PrintContext {
    int pageNumber = 0;
    int pageCount = 0;
    QDateTime printedAt;
    const Rows* row = nullptr;  // the detail band's current row; null in other bands
};

using TextSource = std::function<QString(const PrintContext&)>;

// A text in a band: a label's fixed text, or what `source` gives while
// printing (a field of the row, a system value).
struct TextElement {
    QString name;  // for finding a label, e.g. to set its text before printing
    MmRect box;
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    QString text;
    TextSource source;
    // Multi-line: breaks lines at word boundaries only, keeps empty lines and
    // stretches its band to its full height.
    bool stretches = false;
    // A text wider than its box is cut at the box's edge.
    bool clips = false;
    Anchor anchor = Anchor::Left;

    QString textIn(const PrintContext& context) const { return source ? source(context) : text; }
};

// A line along the top edge of its box.
struct LineElement {
    MmRect box;
    double widthPt = 0.75;
    Anchor anchor = Anchor::Stretch;
};

struct Band {
    double heightMm = 0;
    QList<TextElement> texts;
    QList<LineElement> lines;
};

struct PageSetup {
    QPageSize size{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm;  // left, top, right, bottom
};

// A report of four bands: the header at the top of every page, one detail
// band per row, the summary once after the last row, the footer at the
// bottom of every page. The boxes are drawn for `designWidthMm` between the
// margins; on paper whose printable width differs, they move and stretch as
// their anchors say, so that the bands fill the width between equal margins.
struct ReportLayout {
    PageSetup page;
    // The document's name: the print job's, and a PDF file's title.
    QString jobName = QStringLiteral("Report");
    double designWidthMm = 0;  // 0: the boxes stay as drawn
    Band header;
    Band detail;
    Band summary;
    Band footer;

    // The named text of any band; throws std::out_of_range when none has it.
    TextElement& text(const QString& name);
};

// Texts that read their value while printing.
namespace source {
TextSource field(QString name, std::function<QString(const QVariant&)> format = {});
TextSource pageNumber();
// `format` with the page number for %1 and the number of pages for %2.
TextSource pageOfPages(QString format);
TextSource printDate(QString dateFormat);
}  // namespace source

}  // namespace norva::report
