#pragma once

#include <QStyledItemDelegate>

namespace norva::search {

// A check box centred in its cell: a click anywhere in the cell, or the
// space bar on it, ticks or unticks it through the model's check state.
class CheckCellDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace norva::search
