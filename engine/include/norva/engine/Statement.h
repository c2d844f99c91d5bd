#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "norva/engine/Export.h"

struct sqlite3_stmt;

namespace norva::engine {

class Connection;
class Program;

// One statement or anonymous PL/SQL block in the suite's Oracle dialect,
// compiled once and executed as often as needed with new bind values.
//
// Placeholders are named (":name", ":1"); a name that occurs several times
// takes one value. Values: null, integers, doubles, strings (the empty string
// is NULL), QDate, QDateTime. Rows come back with numbers as qlonglong or
// double, texts as QString and dates as QDateTime. Every failure throws
// OracleError.
class NORVA_ENGINE_EXPORT Statement {
public:
    Statement(std::shared_ptr<Connection> connection, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Distinct placeholder names, upper case, without the colon, in order of
    // first occurrence.
    const QStringList& parameters() const;
    // Names are matched without regard to case, with or without the colon;
    // a name the statement does not use is ignored.
    void bind(const QString& name, const QVariant& value);
    // Position in parameters().
    void bind(int position, const QVariant& value);
    void clearBindings();

    // Runs the statement. For a query the cursor then stands before the first
    // row. Fails with ORA-01008 when a placeholder has no value.
    void execute();
    bool returnsRows() const;

    // Moves to the next row; false after the last one.
    bool next();
    int columnCount() const;
    QString columnName(int column) const;
    // The column's type as its table declares it ("NUMBER(15,2)"); empty
    // for a computed column.
    QByteArray declaredType(int column) const;
    // The name of the table a column is read from as its users write it;
    // empty for a computed column.
    QString columnTable(int column) const;
    // Whether the cursor stands on a row whose values can be read: after
    // execute() the first row of a query, before next() hands it out.
    bool standsOnRow() const { return !done_; }
    QVariant value(int column) const;
    bool isNull(int column) const;

    // Rows changed by the last INSERT, UPDATE or DELETE.
    qint64 rowsAffected() const { return rowsAffected_; }

    // Ends the current execution (the cursor is discarded, binds are kept).
    void reset();

private:
    void runQuery();
    void runBlock();

    std::shared_ptr<Connection> connection_;
    std::shared_ptr<const Program> program_;
    std::vector<QVariant> values_;
    std::vector<bool> bound_;
    sqlite3_stmt* native_ = nullptr;
    std::vector<sqlite3_stmt*> stepNatives_;  // one per SQL text of a block
    bool pendingRow_ = false;  // the first row, stepped by execute()
    bool done_ = true;
    qint64 rowsAffected_ = 0;
};

}  // namespace norva::engine
