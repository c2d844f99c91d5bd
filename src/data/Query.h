#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "data/ConnectionName.h"

namespace norva::data {

class Database;

// One column value of the current row, read the way the screens need it.
class Field {
public:
    explicit Field(QVariant value) : value_(std::move(value)) {}

    bool isNull() const { return !value_.isValid() || value_.isNull(); }
    QString asString() const;      // null: empty
    double asFloat() const;        // null: 0
    int asInteger() const;         // null: 0; rounded
    QDateTime asDateTime() const;  // null: invalid
    const QVariant& value() const { return value_; }

private:
    QVariant value_;
};

// A statement of the library: its text as a list of lines, named parameters
// bound with an explicit type, run on the connection component named by its
// database name. While it is open it is attached to that component, which may
// close it (a new handoff closes every open statement). Grids that show its
// rows follow its opening and closing through the signals.
class Query : public QObject {
    Q_OBJECT

public:
    explicit Query(QString databaseName = connectionName());
    ~Query() override;

    // Replaces the statement; an open query is closed. Parameter values stay.
    void setSql(QStringList lines);
    const QStringList& sql() const { return sql_; }

    // For a reader that visits each row once, in order (a model that keeps
    // the rows as it reads them): the database then keeps none of them, and
    // cursor() can only move forward. Takes effect at the next opening.
    void setForwardOnly(bool forwardOnly) { forwardOnly_ = forwardOnly; }

    // A name used several times in the statement takes the one value.
    void setFloat(const QString& name, double value);
    void setString(const QString& name, const QString& value);
    void setDate(const QString& name, QDate value);
    void setDateTime(const QString& name, const QDateTime& value);

    // Runs a query; its first row becomes the current row, then opened() is
    // emitted. Throws DatabaseError, leaving the query closed.
    void open();
    // Runs a statement or an anonymous block and returns the rows it changed.
    // Throws DatabaseError.
    int execute();
    // Emits closing() first when the query is open, also when it goes.
    void close();

    bool isActive() const { return cursor_.has_value(); }
    // True when the query has no row or next() went past the last one.
    bool eof() const { return eof_; }
    // True when the query is closed or its result has no row at all.
    bool isEmpty() const { return !hasRows_; }
    void next();
    // A column of the current row, the name matched without regard to case.
    Field fieldByName(const QString& name) const;
    // The open result, for models that show it in a grid (throws
    // std::logic_error when closed).
    QSqlQuery& cursor();

signals:
    void opened();
    // The result is about to go: whoever holds rows of it lets them go.
    void closing();

private:
    QSqlQuery run(Database& database);
    void setParameter(const QString& name, QVariant value);

    QString databaseName_;
    QStringList sql_;
    QList<std::pair<QString, QVariant>> parameters_;
    std::optional<QSqlQuery> cursor_;
    Database* database_ = nullptr;
    bool eof_ = true;
    bool hasRows_ = false;
    bool forwardOnly_ = false;
};

}  // namespace norva::data
