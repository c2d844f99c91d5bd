#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

namespace norva::forms {

class DataSet;

// The rows of a data set for a grid, read a block at a time as the grid
// scrolls, so a large result opens as fast as a small one. Read-only; only
// the columns given, in their order; headers centred.
class QueryTableModel : public QAbstractTableModel {
public:
    struct Column {
        QString field;
        QString caption;
    };

    QueryTableModel(DataSet& dataSet, QList<Column> columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    static constexpr int blockSize = 256;

private:
    void follow();
    void forget();
    QVariant value(int row, int column) const;

    DataSet& dataSet_;
    QList<Column> columns_;
    QList<int> fields_;  // column of the result per grid column; -1: not in the result
    int rows_ = 0;
    bool atEnd_ = true;
};

}  // namespace norva::forms
