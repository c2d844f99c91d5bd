#pragma once

#include <QTableView>
#include <QVariantList>

#include "forms/GridModel.h"

namespace norva::data {
class Query;
}

namespace norva::search {

// The grid of a search dialog: the rows of its Query, read-only, with
// clickable bold titles, one line per row. The grid follows the query as it
// opens and closes; opening through the grid also sizes its columns to their
// titles and the first block of rows and makes the first row current.
class DBGrid final : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(data::Query& query, QWidget* parent = nullptr);

    data::Query& query() const { return query_; }
    // Closes and opens the query; the grid follows it. A failure leaves the
    // query closed and the grid empty, and goes on to the caller.
    void open();
    void close();

    int fieldCount() const { return model_.fieldCount(); }
    QString fieldName(int column) const { return model_.fieldName(column); }
    // The rows read so far (at least the first block once open).
    int rowCount() const { return model_.rowCount(); }
    forms::GridModel& rows() { return model_; }
    // Shows the rows through `presentation`, a model of the same rows in the
    // same order (other columns), instead of one column per field.
    void present(QAbstractItemModel& presentation) { setModel(&presentation); }
    // The values of the current row in field order; every value Null when
    // there is no row.
    QVariantList currentRecord() const;

signals:
    void titleClicked(int column);
    // After every successful opening, once the grid shows the rows and
    // before the first row becomes current.
    void opened();

private:
    void makeFirstRowCurrent();

    data::Query& query_;
    forms::GridModel model_;
};

// Closes the grid's query when it goes, also when a failure passes through.
class ClosesQuery {
public:
    explicit ClosesQuery(DBGrid& grid) : grid_(grid) {}
    ~ClosesQuery() { grid_.close(); }
    ClosesQuery(const ClosesQuery&) = delete;
    ClosesQuery& operator=(const ClosesQuery&) = delete;

private:
    DBGrid& grid_;
};

}  // namespace norva::search
