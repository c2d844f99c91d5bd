#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QSqlRecord>
#include <QVariant>

namespace norva::data {
class Query;
}

namespace norva::search {

// The rows of an open Query for a grid, read from its result in blocks as the
// grid asks for them. reload() after the query was opened or closed; a closed
// query shows no columns and no rows.
class QueryModel final : public QAbstractTableModel {
public:
    explicit QueryModel(data::Query& query, QObject* parent = nullptr);

    void reload();

    // Field names in field order.
    QString fieldName(int column) const { return record_.fieldName(column); }
    int fieldCount() const { return record_.count(); }
    // The values of one row, in field order.
    const QVariantList& row(int row) const { return rows_.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    data::Query& query_;
    QSqlRecord record_;
    QList<QVariantList> rows_;
    bool atEnd_ = true;
};

}  // namespace norva::search
