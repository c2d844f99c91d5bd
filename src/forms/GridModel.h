#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QSqlField>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "forms/RowStore.h"

namespace norva::data {
class Query;
}

namespace norva::forms {

// The rows of a Query for a grid, read a block at a time as the grid asks for
// them, so that a large result opens as fast as a small one. Each row is read
// once and kept here, compactly, with every field of the result; the query is
// therefore made forward-only, and the database keeps none of them. The model
// follows the query: its opening shows the first block, its closing empties
// the grid. Values can be changed in memory for the life of the result (a
// selection flag); nothing is written to the database. Cells show their values
// by cellData, numbers with the decimals their field declares; headers are
// centred.
class GridModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    struct Column {
        QString field;
        QString caption;
    };

    // One column per field of the result, titled with the field's name; a
    // closed query shows no columns.
    explicit GridModel(data::Query& query, QObject* parent = nullptr);
    // Only the given columns, in their order; a field the result lacks shows
    // nothing.
    GridModel(data::Query& query, QList<Column> columns, QObject* parent = nullptr);

    // The result's fields, all of them, whichever columns are shown.
    int fieldCount() const { return record_.count(); }
    QString fieldName(int field) const { return record_.fieldName(field); }
    // Invalid when the driver could not tell it (a computed column without rows).
    QMetaType fieldType(int field) const { return record_.field(field).metaType(); }
    // -1 when no field has that name (compared without regard to case).
    int fieldIndex(const QString& name) const { return record_.indexOf(name); }
    // A value of a row read so far; `field` in range.
    QVariant value(int row, int field) const { return rows_.value(row, field); }
    // The decimals the field declares, when the driver tells them.
    std::optional<int> scale(int field) const { return scales_.value(field); }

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

    static constexpr int blockSize = 256;

private:
    GridModel(data::Query& query, QList<Column> columns, QObject* parent, bool everyField);
    void follow();
    void forget();
    // Tells the views that rows `first` to `last` of `field` changed.
    void announce(int first, int last, int field);

    data::Query& query_;
    const bool everyField_;
    QList<Column> columns_;
    QSqlRecord record_;
    QList<int> shownFields_;  // the field of each column; -1: not in the result
    QList<std::optional<int>> scales_;  // per field
    RowStore rows_;
    int shown_ = 0;  // the rows the views know of; the store may hold more
    bool atEnd_ = true;
};

}  // namespace norva::forms
