#pragma once

#include <QList>
#include <QObject>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include "data/Query.h"

namespace norva::data {

// A query whose rows are kept once it is open, with a current row: the list
// behind a lookup selector. Opening reads every row and makes the first one
// current; the statement itself is closed again at once.
class ListQuery : public QObject {
    Q_OBJECT

public:
    // `name` names the list in failures ("Q_Empresa").
    explicit ListQuery(const QString& name, QObject* parent = nullptr);

    void setSql(QStringList lines) { query_.setSql(std::move(lines)); }
    void setFloat(const QString& name, double value) { query_.setFloat(name, value); }

    // Throws DatabaseError; the list is then closed.
    void open();
    void close();
    bool isActive() const { return active_; }

    int rowCount() const { return int(rows_.size()); }
    // -1 while the list is closed or has no row.
    int currentRow() const { return current_; }
    void setCurrentRow(int row);
    void first() { setCurrentRow(rows_.isEmpty() ? -1 : 0); }

    // A column of the current row (null when there is none). Throws when the
    // list is closed or has no such column.
    Field fieldByName(const QString& name) const;
    Field value(int row, const QString& name) const;
    // The first row whose `name` column equals `value` (numbers compared as
    // numbers), or -1.
    int find(const QString& name, const QVariant& value) const;

signals:
    // Opened or closed: the rows are new.
    void rowsReplaced();

private:
    int column(const QString& name) const;

    QString name_;
    Query query_;
    QSqlRecord columns_;
    QList<QSqlRecord> rows_;
    int current_ = -1;
    bool active_ = false;
};

// Equality of key values as the lookup selectors see it: numbers by value
// (0 equals 0.0), anything else by text; a null equals nothing.
bool sameKey(const QVariant& a, const QVariant& b);

}  // namespace norva::data
