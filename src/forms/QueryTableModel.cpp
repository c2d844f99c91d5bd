#include "forms/QueryTableModel.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "forms/DataSet.h"
#include "forms/DisplayText.h"

namespace norva::forms {

QueryTableModel::QueryTableModel(DataSet& dataSet, QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), dataSet_(dataSet), columns_(std::move(columns))
{
    connect(&dataSet, &DataSet::opened, this, &QueryTableModel::follow);
    connect(&dataSet, &DataSet::closing, this, &QueryTableModel::forget);
    if (dataSet.isActive())
        follow();
}

void QueryTableModel::follow()
{
    beginResetModel();
    const QSqlRecord record = dataSet_.cursor().record();
    fields_.clear();
    for (const Column& column : std::as_const(columns_))
        fields_ << record.indexOf(column.field);
    rows_ = 0;
    atEnd_ = false;
    endResetModel();
    fetchMore({});
}

void QueryTableModel::forget()
{
    beginResetModel();
    rows_ = 0;
    atEnd_ = true;
    endResetModel();
}

int QueryTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int QueryTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

bool QueryTableModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !atEnd_;
}

void QueryTableModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    if (!dataSet_.isActive()) {  // closed behind the data set's back, e.g. by a new handoff
        atEnd_ = true;
        return;
    }
    QSqlQuery& cursor = dataSet_.cursor();
    int available = rows_;
    while (available < rows_ + blockSize && cursor.seek(available))
        ++available;
    atEnd_ = available < rows_ + blockSize;
    if (available == rows_)
        return;
    beginInsertRows({}, rows_, available - 1);
    rows_ = available;
    endInsertRows();
}

QVariant QueryTableModel::value(int row, int column) const
{
    const int field = fields_.value(column, -1);
    if (field < 0 || !dataSet_.isActive())
        return {};
    QSqlQuery& cursor = dataSet_.cursor();
    return cursor.seek(row) ? cursor.value(field) : QVariant();
}

QVariant QueryTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_)
        return {};
    return cellData(value(index.row(), index.column()), role);
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columns_.at(section).caption;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

}  // namespace norva::forms
