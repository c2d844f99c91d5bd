#include "search/QueryModel.h"

#include <QSqlQuery>

#include "data/Query.h"
#include "forms/DisplayText.h"

namespace norva::search {
namespace {

constexpr int block = 256;

}  // namespace

QueryModel::QueryModel(data::Query& query, QObject* parent) : QAbstractTableModel(parent), query_(query) {}

void QueryModel::reload()
{
    beginResetModel();
    rows_.clear();
    atEnd_ = !query_.isActive();
    record_ = atEnd_ ? QSqlRecord() : query_.cursor().record();
    endResetModel();
    // The first block at once, so that the first row can be made current.
    fetchMore({});
}

int QueryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int QueryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : record_.count();
}

QVariant QueryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    return forms::cellData(rows_.at(index.row()).at(index.column()), role);
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return record_.fieldName(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool QueryModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !atEnd_;
}

void QueryModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // The query may have been closed behind the grid's back (a new handoff
    // closes every open statement): then there is nothing more to read.
    if (!query_.isActive()) {
        atEnd_ = true;
        return;
    }
    QSqlQuery& cursor = query_.cursor();
    QList<QVariantList> fetched;
    bool more = cursor.seek(int(rows_.size()));
    while (more && fetched.size() < block) {
        QVariantList values;
        values.reserve(record_.count());
        for (int column = 0; column < record_.count(); ++column)
            values.append(cursor.value(column));
        fetched.append(std::move(values));
        more = cursor.next();
    }
    atEnd_ = !more;
    if (fetched.isEmpty())
        return;
    beginInsertRows({}, int(rows_.size()), int(rows_.size() + fetched.size() - 1));
    rows_.append(std::move(fetched));
    endInsertRows();
}

void QueryModel::fetchAll()
{
    while (canFetchMore({}))
        fetchMore({});
}

void QueryModel::setValue(int row, int field, const QVariant& value)
{
    rows_[row][field] = value;
    const QModelIndex changed = index(row, field);
    emit dataChanged(changed, changed);
}

void QueryModel::changeEveryRow(int field, const std::function<QVariant(const QVariant&)>& change)
{
    fetchAll();
    if (rows_.isEmpty())
        return;
    for (QVariantList& values : rows_)
        values[field] = change(values.at(field));
    emit dataChanged(index(0, field), index(int(rows_.size()) - 1, field));
}

}  // namespace norva::search
