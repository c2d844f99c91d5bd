#include "forms/GridModel.h"

#include <QSqlQuery>

#include "data/Query.h"
#include "data/ValueText.h"
#include "forms/DisplayText.h"

namespace norva::forms {

GridModel::GridModel(data::Query& query, QObject* parent) : GridModel(query, {}, parent, true) {}

GridModel::GridModel(data::Query& query, QList<Column> columns, QObject* parent)
    : GridModel(query, std::move(columns), parent, false)
{
}

GridModel::GridModel(data::Query& query, QList<Column> columns, QObject* parent, bool everyField)
    : QAbstractTableModel(parent), query_(query), everyField_(everyField), columns_(std::move(columns))
{
    // Each row is read once, into the store.
    query.setForwardOnly(true);
    connect(&query, &data::Query::opened, this, &GridModel::follow);
    connect(&query, &data::Query::closing, this, &GridModel::forget);
    if (query.isActive())
        follow();
}

void GridModel::follow()
{
    beginResetModel();
    record_ = query_.cursor().record();
    if (everyField_) {
        columns_.clear();
        for (int field = 0; field < record_.count(); ++field)
            columns_.append({record_.fieldName(field), record_.fieldName(field)});
    }
    scales_.clear();
    for (int field = 0; field < record_.count(); ++field)
        scales_.append(data::declaredScale(record_.field(field)));
    shownFields_.clear();
    for (const Column& column : std::as_const(columns_))
        shownFields_.append(record_.indexOf(column.field));
    rows_ = RowStore(record_.count());
    shown_ = 0;
    atEnd_ = false;
    endResetModel();
    // The first block at once, so that the first row can be made current.
    fetchMore({});
}

void GridModel::forget()
{
    beginResetModel();
    if (everyField_)
        columns_.clear();
    record_ = QSqlRecord();
    scales_.clear();
    shownFields_.fill(-1);
    rows_ = RowStore();
    shown_ = 0;
    atEnd_ = true;
    endResetModel();
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shown_;
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= shown_)
        return {};
    const int field = shownFields_.value(index.column(), -1);
    if (field < 0)
        return cellData(QVariant(), role);
    return cellData(rows_.value(index.row(), field), role, scales_.at(field));
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columns_.at(section).caption;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

bool GridModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !atEnd_;
}

void GridModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    QSqlQuery& cursor = query_.cursor();
    QList<QVariant> row(record_.count());
    bool more = cursor.seek(shown_);
    for (int read = 0; more && read < blockSize; ++read) {
        for (int field = 0; field < record_.count(); ++field)
            row[field] = cursor.value(field);
        rows_.append(row);
        more = cursor.next();
    }
    atEnd_ = !more;
    if (rows_.rowCount() == shown_)
        return;
    beginInsertRows({}, shown_, rows_.rowCount() - 1);
    shown_ = rows_.rowCount();
    endInsertRows();
}

void GridModel::fetchAll()
{
    while (canFetchMore({}))
        fetchMore({});
}

void GridModel::setValue(int row, int field, const QVariant& value)
{
    rows_.setValue(row, field, value);
    announce(row, row, field);
}

void GridModel::changeEveryRow(int field, const std::function<QVariant(const QVariant&)>& change)
{
    fetchAll();
    for (int row = 0; row < shown_; ++row)
        rows_.setValue(row, field, change(rows_.value(row, field)));
    if (shown_ > 0)
        announce(0, shown_ - 1, field);
}

void GridModel::announce(int first, int last, int field)
{
    for (int column = 0; column < columns_.size(); ++column) {
        if (shownFields_.at(column) == field)
            emit dataChanged(index(first, column), index(last, column));
    }
}

}  // namespace norva::forms
