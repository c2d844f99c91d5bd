#pragma once

#include <QSqlResult>
#include <memory>
#include <vector>

#include "qt/ColumnTypes.h"

namespace norva::engine {

class Driver;
class OracleError;
class Statement;

namespace qt {

// The rows of one execution of a query. The engine's cursor only moves
// forward; when the query may scroll, every row read is kept so that earlier
// rows can be visited again. A forward-only query keeps nothing (it may read
// millions of rows), except the last row once moveToLast() has stepped past it.
// Values come in their column's one type (see ColumnTypes).
class RowCursor {
public:
    // Decides the columns' types: a computed column's from the first row,
    // on which the statement stands before it is read.
    void start(Statement* statement, bool keepRows, QSql::NumericalPrecisionPolicy policy);
    void clear();

    // Stands on row `row` (0-based), reading forward as far as needed. False
    // when the rows end first or a forward-only cursor has passed that row.
    // Throws OracleError.
    bool moveTo(int row);
    // Stands on the last row and returns its index, or -1 when there is none.
    // Throws OracleError.
    int moveToLast();

    QVariant value(int column) const;
    bool isNull(int column) const;
    QMetaType type(int column) const { return types_[size_t(column)]; }

private:
    bool readRow();
    void copyRow(QVariant* into) const;
    const QVariant* currentCopy() const;

    Statement* statement_ = nullptr;
    bool keepRows_ = false;
    bool holdLast_ = false;
    bool atEnd_ = false;
    int columns_ = 0;
    int read_ = 0;
    int current_ = -1;
    std::vector<QMetaType> types_;
    std::vector<QVariant> kept_;  // every row read, when the query may scroll
    std::vector<QVariant> last_;  // forward-only: the last row, after moveToLast()
};

// A QSqlQuery's view of one engine Statement.
class Result final : public QSqlResult {
public:
    explicit Result(const Driver* driver);
    ~Result() override;

protected:
    bool prepare(const QString& sql) override;
    bool reset(const QString& sql) override;
    bool exec() override;
    bool execBatch(bool arrayBind) override;
    void bindValue(int position, const QVariant& value, QSql::ParamType type) override;
    void bindValue(const QString& placeholder, const QVariant& value, QSql::ParamType type) override;

    QVariant data(int column) override;
    bool isNull(int column) override;
    bool fetch(int row) override;
    bool fetchNext() override;
    bool fetchPrevious() override;
    bool fetchFirst() override;
    bool fetchLast() override;
    int size() override;
    int numRowsAffected() override;
    QSqlRecord record() const override;
    void detachFromResultSet() override;

private:
    bool compile(const QString& sql);
    bool refuseStrayBind();
    void bindAt(int position, const QVariant& value);
    void startRun();
    bool finishRun();
    bool moveTo(int row);
    // Runs a cursor move that yields the new row index, or -1 when there is none.
    template <typename Move>
    bool position(Move move);
    void fail(const char* driverText, const OracleError& error);

    std::unique_ptr<Statement> statement_;
    // Lists bound for execBatch(), by placeholder position; the engine binds
    // one element of each per run.
    std::vector<QVariant> batchLists_;
    // A value was bound to a position the statement does not have.
    bool strayBind_ = false;
    RowCursor rows_;
};

}  // namespace qt
}  // namespace norva::engine
