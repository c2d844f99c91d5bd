#include "search/ColumnSlotModel.h"

#include "data/Query.h"
#include "forms/DisplayText.h"
#include "search/QueryModel.h"
#include "search/SearchDialogFrame.h"

namespace norva::search {

ColumnSlotModel::ColumnSlotModel(QueryModel& rows, QObject* parent) : QAbstractTableModel(parent), rows_(rows)
{
    fields_.fill(-1);
    connect(&rows, &QAbstractItemModel::modelAboutToBeReset, this, &ColumnSlotModel::beginResetModel);
    connect(&rows, &QAbstractItemModel::modelReset, this, &ColumnSlotModel::endResetModel);
    connect(&rows, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) { beginInsertRows({}, first, last); });
    connect(&rows, &QAbstractItemModel::rowsInserted, this, &ColumnSlotModel::endInsertRows);
    connect(&rows, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                emit dataChanged(index(from.row(), 0), index(to.row(), slotCount - 1));
            });
}

void ColumnSlotModel::unbindAll()
{
    fields_.fill(-1);
    headers_.fill({});
    emit headerDataChanged(Qt::Horizontal, 0, slotCount - 1);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, slotCount - 1));
}

void ColumnSlotModel::bind(int slot, int field)
{
    if (slot < 0 || slot >= slotCount)
        throwListIndexError(slot);
    fields_[slot] = field;
    setHeader(slot, field >= 0 ? rows_.fieldName(field) : QString());
}

void ColumnSlotModel::bind(int slot, const QString& fieldName)
{
    bind(slot, rows_.fieldIndex(fieldName));
}

void ColumnSlotModel::setHeader(int slot, const QString& text)
{
    headers_.at(slot) = text;
    emit headerDataChanged(Qt::Horizontal, slot, slot);
}

QVariant ColumnSlotModel::value(int row, int slot) const
{
    const int field = fields_.at(slot);
    return field < 0 || field >= rows_.fieldCount() ? QVariant() : rows_.value(row, field);
}

QString ColumnSlotModel::displayText(int row, int slot) const
{
    return forms::displayText(value(row, slot));
}

int ColumnSlotModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_.rowCount();
}

int ColumnSlotModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : slotCount;
}

QVariant ColumnSlotModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const bool selection = index.column() == selectionSlot;
    switch (role) {
    case Qt::DisplayRole:
        return selection ? QVariant() : QVariant(displayText(index.row(), index.column()));
    case Qt::CheckStateRole:
        if (!selection)
            return {};
        return data::Field(value(index.row(), selectionSlot)).asInteger() == 1 ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return selection ? QVariant(Qt::AlignCenter) : forms::cellData(value(index.row(), index.column()), role);
    case Qt::ForegroundRole:
        return textColour_ ? QVariant(textColour_(index.row())) : QVariant();
    default:
        return {};
    }
}

bool ColumnSlotModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int field = fields_.at(selectionSlot);
    if (!index.isValid() || index.column() != selectionSlot || role != Qt::CheckStateRole || field < 0)
        return false;
    rows_.setValue(index.row(), field, value.value<Qt::CheckState>() == Qt::Checked ? 1 : 0);
    return true;
}

Qt::ItemFlags ColumnSlotModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    return index.column() == selectionSlot ? flags | Qt::ItemIsUserCheckable : flags;
}

QVariant ColumnSlotModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < slotCount) {
        if (role == Qt::DisplayRole)
            return headers_.at(section);
        if (role == Qt::TextAlignmentRole)
            return QVariant(Qt::AlignCenter);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool ColumnSlotModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && rows_.canFetchMore({});
}

void ColumnSlotModel::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid())
        rows_.fetchMore({});
}

}  // namespace norva::search
