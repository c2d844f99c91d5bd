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
    cells_.clear();
    rows_ = 0;
    atEnd_ = !query_.isActive();
    record_ = atEnd_ ? QSqlRecord() : query_.cursor().record();
    endResetModel();
    // The first block at once, so that the first row can be made current.
    fetchMore({});
}

int QueryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int QueryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : record_.count();
}

QVariant QueryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    return forms::cellData(value(index.row(), index.column()), role);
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
    QList<QVariant> fetched;
    int read = 0;
    bool more = cursor.seek(rows_);
    while (more && read < block) {
        for (int column = 0; column < record_.count(); ++column)
            fetched.append(cursor.value(column));
        ++read;
        more = cursor.next();
    }
    atEnd_ = !more;
    if (read == 0)
        return;
    beginInsertRows({}, rows_, rows_ + read - 1);
    cells_.append(std::move(fetched));
    rows_ += read;
    endInsertRows();
}

void QueryModel::fetchAll()
{
    while (canFetchMore({}))
        fetchMore({});
}

void QueryModel::setValue(int row, int field, const QVariant& value)
{
    cells_[qsizetype(row) * record_.count() + field] = value;
    const QModelIndex changed = index(row, field);
    emit dataChanged(changed, changed);
}

void QueryModel::changeEveryRow(int field, const std::function<QVariant(const QVariant&)>& change)
{
    fetchAll();
    if (rows_ == 0)
        return;
    for (qsizetype cell = field; cell < cells_.size(); cell += record_.count())
        cells_[cell] = change(cells_.at(cell));
    emit dataChanged(index(0, field), index(rows_ - 1, field));
}

}  // namespace norva::search
