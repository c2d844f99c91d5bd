#pragma once

#include <QStyledItemDelegate>

class QTableView;

namespace norva::forms {

// The cells of a grid on one line each: line breaks in a value show as
// blanks, a text wider than its cell ends in "…", and resting the mouse on
// such a cell shows its whole text as a tooltip.
class OneLineCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant& value, const QLocale& locale) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    bool fits(const QStyleOptionViewItem& option, const QModelIndex& index) const;
};

// Gives the grid one line per row with OneLineCellDelegate's cells.
void showOneLinePerRow(QTableView& grid);

// Sizes every shown column that the user may resize (fixed and stretching
// ones keep their width) to its title and the rows the grid has read so far,
// but never wider than the grid's window shows; what is still wider is cut
// by the cells.
void sizeColumnsToContents(QTableView& grid);

}  // namespace norva::forms
