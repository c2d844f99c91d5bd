#pragma once

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace norva::report {

// The rows a report prints, one detail band each.
class Rows {
public:
    virtual ~Rows() = default;
    // Moves to the next row (the first one on the first call); false past the end.
    virtual bool next() = 0;
    // A column of the current row; an unknown name gives an invalid value.
    virtual QVariant value(const QString& field) const = 0;
};

// The rows of an open query, from its first row on, in its order; the query
// must be able to go back to its first row.
class QueryRows final : public Rows {
public:
    explicit QueryRows(QSqlQuery& query);

    bool next() override;
    QVariant value(const QString& field) const override;

private:
    QSqlQuery& query_;
    QHash<QString, int> columns_;  // upper-cased name -> column
    int row_ = -1;
};

}  // namespace norva::report
