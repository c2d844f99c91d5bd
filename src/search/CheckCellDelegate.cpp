/*
 * Draws the selection check box centred over the cell's usual background and flips it on a left
 * click released inside the cell or on the space bar. initStyleOption strips the standard
 * indicator so that paint can draw its own in the middle. editorEvent writes the flipped state
 * back through the model's setData under the check-state role, so the model decides what a tick
 * stores.
 */
#include "search/CheckCellDelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace norva::search {

void CheckCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // The cell's background comes from the usual drawing; the box is drawn
    // in the middle by paint().
    option->features &= ~QStyleOptionViewItem::HasCheckIndicator;
}

void CheckCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    // Uses the view's own style when there is a view, so the box matches the rest of the grid;
    // otherwise it falls back to the application's style.
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    QStyleOptionButton box;
    const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget),
                     style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget));
    // The box is centred on the cell. For a cell spanning x 0 to 99, center() gives 49; with a
    // 13-pixel indicator the left edge is 49 - 6 = 43.
    box.rect = QRect(option.rect.center() - QPoint(size.width() / 2, size.height() / 2), size);
    box.state = QStyle::State_Enabled |
                (index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked ? QStyle::State_On
                                                                                        : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, option.widget);
}

bool CheckCellDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    // A cell that is not checkable leaves the event unhandled, so the view still selects the row
    // as usual.
    if (!(index.flags() & Qt::ItemIsUserCheckable))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A release outside the cell does nothing, for example after dragging off it, and so does
        // any button other than the left one.
        if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
            return false;
        break;
    }
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Space)
            return false;
        break;
    default:
        return false;
    }
    // Any state but Checked counts as unticked and becomes Checked. The result is setData's, so
    // when the model refuses the change the event counts as unhandled.
    const bool ticked = index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
    return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

}  // namespace norva::search
