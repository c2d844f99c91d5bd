#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

#include "data/Query.h"

class QSqlQuery;

namespace norva::forms {

// A query whose rows data-aware controls show: grids follow it as it opens
// and closes.
class DataSet : public QObject {
    Q_OBJECT

public:
    explicit DataSet(QObject* parent = nullptr, const QString& databaseName = data::connectionName());

    void setSql(QStringList lines);
    // Runs after every opening, once the controls show the rows; a failure
    // leaves open() with the data set open.
    void setAfterOpen(std::function<void()> handler) { afterOpen_ = std::move(handler); }
    // Throws DatabaseError; the controls then show no rows.
    void open();
    void close();

    bool isActive() const { return query_.isActive(); }
    // No rows, or not open.
    bool isEmpty() const { return query_.eof(); }
    // The open result, read by position (throws std::logic_error when closed).
    QSqlQuery& cursor() { return query_.cursor(); }

signals:
    void opened();
    void closing();

private:
    data::Query query_;
    std::function<void()> afterOpen_;
};

}  // namespace norva::forms
