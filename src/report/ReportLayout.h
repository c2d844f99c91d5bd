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

// What a text reads while its band prints.
struct PrintContext {
    int pageNumber = 0;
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

    QString textIn(const PrintContext& context) const { return source ? source(context) : text; }
};

// A line along the top edge of its box.
struct LineElement {
    MmRect box;
    double widthPt = 0.75;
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

// A report of three bands: the header at the top of every page, one detail
// band per row, the footer at the bottom of every page.
struct ReportLayout {
    PageSetup page;
    QString jobName = QStringLiteral("Report");
    Band header;
    Band detail;
    Band footer;

    // The named text of any band; throws std::out_of_range when none has it.
    TextElement& text(const QString& name);
};

// Texts that read their value while printing.
namespace source {
TextSource field(QString name, std::function<QString(const QVariant&)> format = {});
TextSource pageNumber();
TextSource printDate(QString dateFormat);
}  // namespace source

}  // namespace norva::report
