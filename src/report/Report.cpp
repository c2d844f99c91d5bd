#include "report/Report.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "report/Rows.h"
#include "report/TextWrap.h"

namespace norva::report {
namespace {

// Lays out the bands of one printing, in device units, page by page, and
// paints them; or only counts the pages, painting nothing.
class PageWriter {
public:
    enum class Mode { Count, Paint };

    PageWriter(const ReportLayout& layout, QPrinter& printer, const QDateTime& printedAt, Mode mode, int pageCount)
        : layout_(layout), printer_(printer), mm_(printer.resolution() / 25.4), paints_(mode == Mode::Paint)
    {
        context_.printedAt = printedAt;
        context_.pageCount = pageCount;
        const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
        const QMarginsF& margins = layout.page.marginsMm;
        if (paints_) {
            if (!painter_.begin(&printer))
                throw std::runtime_error("The printer cannot print");
            // Everything is placed from the paper's corner, margins included.
            // A printer that is not set to the full page (as a print dialog
            // may leave it) paints from the corner of its margins instead.
            painter_.translate(-printer.pageRect(QPrinter::DevicePixel).topLeft());
        }
        left_ = margins.left() * mm_;
        pageTop_ = margins.top() * mm_;
        footerTop_ = paper.height() - (margins.bottom() + layout.footer.heightMm) * mm_;
        if (layout.designWidthMm > 0)
            widthChange_ = paper.width() / mm_ - margins.left() - margins.right() - layout.designWidthMm;
    }

    // The number of pages.
    int printRows(Rows& rows)
    {
        beginPage();
        while (rows.next())
            printRow(rows);
        printSummary();
        endPage();
        if (paints_)
            painter_.end();
        return context_.pageNumber;
    }

private:
    struct Stretch {
        const TextElement* element;
        QStringList lines;
        double lineHeight;
        qsizetype printed = 0;
    };

    double px(double mm) const { return mm * mm_; }
    // The box as the printable width places it.
    MmRect placed(MmRect box, Anchor anchor) const
    {
        if (anchor == Anchor::Right)
            box.left += widthChange_;
        else if (anchor == Anchor::Stretch)
            box.width += widthChange_;
        return box;
    }
    QRectF boxAt(const MmRect& mm, Anchor anchor, double top) const
    {
        const MmRect box = placed(mm, anchor);
        return {left_ + px(box.left), top + px(box.top), px(box.width), px(box.height)};
    }
    double bodyTop() const { return pageTop_ + px(layout_.header.heightMm); }

    void beginPage()
    {
        if (context_.pageNumber > 0 && paints_)
            printer_.newPage();
        ++context_.pageNumber;
        printBand(layout_.header, pageTop_);
        y_ = bodyTop();
    }

    void endPage() { printBand(layout_.footer, footerTop_); }

    void printBand(const Band& band, double top)
    {
        for (const LineElement& line : band.lines)
            drawLine(line, top);
        for (const TextElement& text : band.texts)
            drawText(text, text.textIn(context_), boxAt(text.box, text.anchor, top));
    }

    // Once after the last row, on the page where it fits.
    void printSummary()
    {
        const Band& band = layout_.summary;
        if (band.texts.isEmpty() && band.lines.isEmpty())
            return;
        const double height = px(band.heightMm);
        if (y_ + height > footerTop_ && y_ > bodyTop()) {
            endPage();
            beginPage();
        }
        printBand(band, y_);
        y_ += height;
    }

    // The row's fixed texts print with its first part; its stretching texts
    // print as many lines as the page holds and go on over the next pages.
    void printRow(const Rows& row)
    {
        context_.row = &row;
        const Band& band = layout_.detail;
        std::vector<Stretch> stretches;
        double height = px(band.heightMm);
        for (const TextElement& text : band.texts) {
            if (!text.stretches)
                continue;
            const double lineHeight = QFontMetricsF(text.font, &printer_).lineSpacing();
            const double width = px(placed(text.box, text.anchor).width);
            Stretch stretch{&text, wrapText(text.textIn(context_), text.font, width, &printer_), lineHeight};
            height = std::max(height, px(text.box.top) + std::max(px(text.box.height),
                                                                  stretch.lines.size() * lineHeight));
            stretches.push_back(std::move(stretch));
        }
        if (y_ + height > footerTop_ && y_ > bodyTop()) {
            endPage();
            beginPage();
        }
        for (bool first = true;; first = false) {
            if (!printRowPart(band, stretches, first))
                break;
            endPage();
            beginPage();
        }
        context_.row = nullptr;
    }

    // Prints what fits from y_ on; true when lines are left for the next page.
    bool printRowPart(const Band& band, std::vector<Stretch>& stretches, bool first)
    {
        double height = first ? px(band.heightMm) : 0;
        bool left = false;
        for (Stretch& stretch : stretches) {
            const TextElement& text = *stretch.element;
            const double top = first ? px(text.box.top) : 0;
            const qsizetype remaining = stretch.lines.size() - stretch.printed;
            qsizetype fit = qsizetype(std::floor((footerTop_ - y_ - top) / stretch.lineHeight + 1e-9));
            if (fit < 1 && y_ <= bodyTop())
                fit = 1;  // a page lower than one line still prints one
            const qsizetype count = std::clamp<qsizetype>(fit, 0, remaining);
            const MmRect column = placed(text.box, text.anchor);
            for (qsizetype i = 0; i < count; ++i) {
                const QRectF box(left_ + px(column.left), y_ + top + i * stretch.lineHeight, px(column.width),
                                 stretch.lineHeight);
                drawText(text, stretch.lines.at(stretch.printed + i), box);
            }
            stretch.printed += count;
            height = std::max(height, top + std::max(first ? px(text.box.height) : 0.0, count * stretch.lineHeight));
            left = left || stretch.printed < stretch.lines.size();
        }
        if (first) {
            for (const LineElement& line : band.lines)
                drawLine(line, y_);
            for (const TextElement& text : band.texts) {
                if (!text.stretches)
                    drawText(text, text.textIn(context_), boxAt(text.box, text.anchor, y_));
            }
        }
        y_ += height;
        return left;
    }

    void drawLine(const LineElement& line, double top)
    {
        if (!paints_)
            return;
        const QRectF box = boxAt(line.box, line.anchor, top);
        painter_.setPen(QPen(Qt::black, line.widthPt / 72.0 * printer_.resolution()));
        painter_.drawLine(box.topLeft(), box.topRight());
    }

    // One line of text in its box, vertically at the box's top.
    void drawText(const TextElement& text, const QString& value, const QRectF& box)
    {
        if (value.isEmpty() || !paints_)
            return;
        painter_.setFont(text.font);
        painter_.setPen(Qt::black);
        const QFontMetricsF metrics = painter_.fontMetrics();
        const double width = metrics.horizontalAdvance(value);
        double x = box.left();
        if (text.alignment & Qt::AlignRight)
            x = box.right() - width;
        else if (text.alignment & Qt::AlignHCenter)
            x = box.left() + (box.width() - width) / 2;
        const bool clip = text.clips && width > box.width();
        if (clip) {
            painter_.save();
            painter_.setClipRect(box.adjusted(0, -box.height(), 0, box.height()));
        }
        painter_.drawText(QPointF(x, box.top() + metrics.ascent()), value);
        if (clip)
            painter_.restore();
    }

    const ReportLayout& layout_;
    QPrinter& printer_;
    QPainter painter_;
    const double mm_;  // device units per millimetre
    const bool paints_;
    double widthChange_ = 0;  // printable width less the design width, in millimetres
    double left_ = 0;
    double pageTop_ = 0;
    double footerTop_ = 0;
    double y_ = 0;
    PrintContext context_;
};

}  // namespace

void Report::setUp(QPrinter& printer) const
{
    printer.setPageLayout(QPageLayout(layout_.page.size, layout_.page.orientation, layout_.page.marginsMm,
                                      QPageLayout::Millimeter));
    printer.setDocName(layout_.jobName);
}

void Report::print(QPrinter& printer, Rows& rows, const QDateTime& printedAt)
{
    if (beforePrint_)
        beforePrint_();
    // The pages are counted first, so that each page can say how many there are.
    const int pages = PageWriter(layout_, printer, printedAt, PageWriter::Mode::Count, 0).printRows(rows);
    rows.rewind();
    PageWriter(layout_, printer, printedAt, PageWriter::Mode::Paint, pages).printRows(rows);
}

}  // namespace norva::report
