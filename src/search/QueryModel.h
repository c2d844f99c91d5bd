#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QSqlRecord>
#include <QVariant>
#include <functional>

namespace norva::data {
class Query;
}

namespace norva::search {

// The rows of an open Query for a grid, read from its result in blocks as the
// grid asks for them. reload() after the query was opened or closed; a closed
// query shows no columns and no rows. Values can be changed in memory for the
// life of the result (a selection flag); nothing is written to the database.
class QueryModel final : public QAbstractTableModel {
public:
    explicit QueryModel(data::Query& query, QObject* parent = nullptr);

    void reload();

    // Field names in field order.
    QString fieldName(int column) const { return record_.fieldName(column); }
    int fieldCount() const { return record_.count(); }
    // -1 when no field has that name (compared without regard to case).
    int fieldIndex(const QString& name) const { return record_.indexOf(name); }
    // A value of a row read so far; `field` in range.
    const QVariant& value(int row, int field) const { return cells_.at(qsizetype(row) * record_.count() + field); }

    // Reads the rest of the result.
    void fetchAll();
    void setValue(int row, int field, const QVariant& value);
    // Every row of the result gets `change` of its value in `field`, with
    // one change notice for the whole column.
    void changeEveryRow(int field, const std::function<QVariant(const QVariant&)>& change);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    data::Query& query_;
    QSqlRecord record_;
    // Every cell read, row after row: one block of memory rather than a list
    // per row, as a dialog may hold a million rows.
    QList<QVariant> cells_;
    int rows_ = 0;
    bool atEnd_ = true;
};

}  // namespace norva::search
