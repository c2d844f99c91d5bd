/*
 * Reads a report's rows from an executed SQL query and finds columns by name in any case, through
 * a map of upper-cased names built once from the query's record.
 */
#include "report/Rows.h"

#include <QSqlRecord>

namespace norva::report {

QueryRows::QueryRows(QSqlQuery& query) : query_(query)
{
    const QSqlRecord record = query.record();
    for (int column = 0; column < record.count(); ++column)
        columns_.insert(record.fieldName(column).toUpper(), column);
}

bool QueryRows::next()
{
    return query_.seek(++row_);
}

QVariant QueryRows::value(const QString& field) const
{
    const auto column = columns_.constFind(field.toUpper());
    return column == columns_.constEnd() ? QVariant() : query_.value(*column);
}

}  // namespace norva::report
