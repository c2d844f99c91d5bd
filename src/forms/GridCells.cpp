#include "forms/GridCells.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTableView>
#include <QToolTip>
#include <algorithm>

namespace norva::forms {
namespace {

using namespace Qt::StringLiterals;

QString oneLine(QString text)
{
    text.replace(u"\r\n"_s, u" "_s);
    for (const QChar lineBreak : {QChar(u'\n'), QChar(u'\r'), QChar(QChar::LineSeparator)})
        text.replace(lineBreak, u' ');
    return text;
}

// The width the grid's cells can have when its window is laid out: the
// window less the row titles, the scroll bar and the frame. A hidden window
// may not be laid out yet, so its viewport's width cannot be trusted.
int widestColumn(const QTableView& grid)
{
    const int rowTitles = grid.verticalHeader()->isHidden() ? 0 : grid.verticalHeader()->sizeHint().width();
    const int scrollBar = grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid);
    return std::max(grid.window()->width() - rowTitles - scrollBar - 2 * grid.frameWidth(), 50);
}

}  // namespace

QString OneLineCellDelegate::displayText(const QVariant& value, const QLocale& locale) const
{
    return oneLine(QStyledItemDelegate::displayText(value, locale));
}

bool OneLineCellDelegate::fits(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget* widget = cell.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget);
    // The item view style's own text margin on either side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    return cell.fontMetrics.horizontalAdvance(cell.text) <= text.width() - 2 * margin;
}

bool OneLineCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QString whole = QStyledItemDelegate::displayText(index.data(Qt::DisplayRole), view->locale());
    whole.replace(QChar::LineSeparator, u'\n');  // the text as the data has it
    if (whole.isEmpty() || fits(option, index)) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), whole, view->viewport(), view->visualRect(index));
    return true;
}

void showOneLinePerRow(QTableView& grid)
{
    auto* cells = new OneLineCellDelegate(&grid);
    grid.setItemDelegate(cells);
    grid.setWordWrap(false);
    grid.setTextElideMode(Qt::ElideRight);
    QHeaderView* rows = grid.verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(grid.fontMetrics().height() + 6);
}

void sizeColumnsToContents(QTableView& grid)
{
    const QAbstractItemModel* model = grid.model();
    if (!model)
        return;
    const int widest = widestColumn(grid);
    const QHeaderView* titles = grid.horizontalHeader();
    for (int column = 0; column < model->columnCount(); ++column) {
        if (grid.isColumnHidden(column) || titles->sectionResizeMode(column) != QHeaderView::Interactive)
            continue;
        grid.resizeColumnToContents(column);
        if (grid.columnWidth(column) > widest)
            grid.setColumnWidth(column, widest);
    }
}

}  // namespace norva::forms
