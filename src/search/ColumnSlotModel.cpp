/*
 * Presents a grid model's rows through a fixed set of column slots, each bound to a field index or
 * to none (-1). The rows pass straight through: the source's reset, insert and change signals are
 * forwarded with the same row numbers, and the columns never change. boundField guards every read,
 * so a binding beyond the current field count reads as unbound. The selection slot turns its
 * field's integer into a check state and writes 1 or 0 back into the rows; every other slot only
 * displays its value, in an optional per-row text colour.
 */
#include "search/ColumnSlotModel.h"

#include "data/Query.h"
#include "forms/DisplayText.h"
#include "forms/GridModel.h"
#include "search/SearchDialogFrame.h"

namespace norva::search {

ColumnSlotModel::ColumnSlotModel(forms::GridModel& rows, QObject* parent) : QAbstractProxyModel(parent), rows_(rows)
{
    // -1 marks a slot as unbound, so every slot starts empty.
    fields_.fill(-1);
    setSourceModel(&rows);
    // The slots are fixed: only rows come and go, and a changed value shows
    // in every slot of its row.
    connect(&rows, &QAbstractItemModel::modelAboutToBeReset, this, &ColumnSlotModel::beginResetModel);
    connect(&rows, &QAbstractItemModel::modelReset, this, &ColumnSlotModel::endResetModel);
    connect(&rows, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) { beginInsertRows({}, first, last); });
    connect(&rows, &QAbstractItemModel::rowsInserted, this, &ColumnSlotModel::endInsertRows);
    connect(&rows, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                // The change covers every slot of the changed rows, since a field may show in any
                // number of slots or in none.
                emit dataChanged(index(from.row(), 0), index(to.row(), slotCount - 1));
            });
}

void ColumnSlotModel::unbindAll()
{
    fields_.fill(-1);
    headers_.fill({});
    emit headerDataChanged(Qt::Horizontal, 0, slotCount - 1);
    // With no rows there is no cell range to announce.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, slotCount - 1));
}

void ColumnSlotModel::bind(int slot, int field)
{
    // The field is not checked here. A negative field unbinds the slot and empties its header, and
    // a field past the query's count reads as unbound.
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
    // at() throws std::out_of_range for a slot outside 0 to 10.
    headers_.at(slot) = text;
    emit headerDataChanged(Qt::Horizontal, slot, slot);
}

int ColumnSlotModel::boundField(int slot) const
{
    const int field = fields_.at(slot);
    // A binding that outlives a narrower query is ignored. For example, a slot bound to field 7
    // reads as -1 once the query has only 5 fields.
    return field < rows_.fieldCount() ? field : -1;
}

QVariant ColumnSlotModel::value(int row, int slot) const
{
    const int field = boundField(slot);
    return field < 0 ? QVariant() : rows_.value(row, field);
}

QString ColumnSlotModel::displayText(int row, int slot) const
{
    const int field = boundField(slot);
    return field < 0 ? QString() : forms::displayText(rows_.value(row, field), rows_.scale(field));
}

QModelIndex ColumnSlotModel::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid())
        return {};
    const int field = boundField(proxyIndex.column());
    return field < 0 ? QModelIndex() : rows_.index(proxyIndex.row(), field);
}

QModelIndex ColumnSlotModel::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid())
        return {};
    // Slots are tried from the lowest, so a field bound to several slots maps to the first of
    // them.
    for (int slot = 0; slot < slotCount; ++slot) {
        if (boundField(slot) == sourceIndex.column())
            return index(sourceIndex.row(), slot);
    }
    return {};
}

QModelIndex ColumnSlotModel::index(int row, int column, const QModelIndex& parent) const
{
    return hasIndex(row, column, parent) ? createIndex(row, column) : QModelIndex();
}

QModelIndex ColumnSlotModel::parent(const QModelIndex&) const
{
    return {};
}

bool ColumnSlotModel::hasChildren(const QModelIndex& parent) const
{
    return !parent.isValid() && rowCount() > 0;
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
        // Only a value reading as the integer 1 shows ticked; 0 or 2, for example, shows unticked.
        return data::Field(value(index.row(), selectionSlot)).asInteger() == 1 ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        // Values keep the alignment forms::cellData gives them, while the check box stays centred.
        return selection ? QVariant(Qt::AlignCenter) : forms::cellData(value(index.row(), index.column()), role);
    case Qt::ForegroundRole:
        // The colour applies to every slot, the check box included; without a callback the view's
        // default colour is used.
        return textColour_ ? QVariant(textColour_(index.row())) : QVariant();
    default:
        return {};
    }
}

bool ColumnSlotModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int field = boundField(selectionSlot);
    // Only the check state of the bound selection slot is writable. Checked stores 1, and any
    // other state stores 0.
    if (!index.isValid() || index.column() != selectionSlot || role != Qt::CheckStateRole || field < 0)
        return false;
    rows_.setValue(index.row(), field, value.value<Qt::CheckState>() == Qt::Checked ? 1 : 0);
    return true;
}

Qt::ItemFlags ColumnSlotModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Unbound slots too: a row is selected whole.
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    return index.column() == selectionSlot ? flags | Qt::ItemIsUserCheckable : flags;
}

QVariant ColumnSlotModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Horizontal headers in range give their bound text centred; anything else falls back to the
    // base class.
    if (orientation == Qt::Horizontal && section >= 0 && section < slotCount) {
        if (role == Qt::DisplayRole)
            return headers_.at(section);
        if (role == Qt::TextAlignmentRole)
            return QVariant(Qt::AlignCenter);
    }
    return QAbstractItemModel::headerData(section, orientation, role);
}

bool ColumnSlotModel::canFetchMore(const QModelIndex& parent) const
{
    // Fetching on demand is passed to the rows model, so scrolling the slots reads further blocks.
    return !parent.isValid() && rows_.canFetchMore({});
}

void ColumnSlotModel::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid())
        rows_.fetchMore({});
}

}  // namespace norva::search
