#include "data/ListQuery.h"

#include <QSqlQuery>
#include <stdexcept>

#include "data/FieldNotFound.h"
#include "data/ValueText.h"

namespace norva::data {

bool sameKey(const QVariant& a, const QVariant& b)
{
    if (!a.isValid() || a.isNull() || !b.isValid() || b.isNull())
        return false;
    if (isNumberType(a.typeId()) || isNumberType(b.typeId())) {
        bool aNumber = false;
        bool bNumber = false;
        const double x = a.toDouble(&aNumber);
        const double y = b.toDouble(&bNumber);
        return aNumber && bNumber && x == y;
    }
    return a.toString() == b.toString();
}

ListQuery::ListQuery(const QString& name, QObject* parent) : QObject(parent), name_(name)
{
    setObjectName(name);
}

void ListQuery::open()
{
    close();
    query_.open();
    QSqlQuery& cursor = query_.cursor();
    QList<QSqlRecord> rows;
    for (bool more = cursor.first(); more; more = cursor.next())
        rows.append(cursor.record());
    columns_ = cursor.record();
    query_.close();
    rows_ = std::move(rows);
    active_ = true;
    current_ = rows_.isEmpty() ? -1 : 0;
    emit rowsReplaced();
}

void ListQuery::close()
{
    if (!active_)
        return;
    active_ = false;
    rows_.clear();
    columns_ = QSqlRecord();
    current_ = -1;
    emit rowsReplaced();
}

void ListQuery::setCurrentRow(int row)
{
    if (row >= -1 && row < rowCount())
        current_ = row;
}

int ListQuery::column(const QString& name) const
{
    if (!active_)
        throw std::runtime_error(name_.toStdString() + ": Cannot perform this operation on a closed dataset");
    const int index = columns_.indexOf(name);
    if (index < 0)
        throw fieldNotFound(name, name_);
    return index;
}

Field ListQuery::fieldByName(const QString& name) const
{
    return value(current_, name);
}

Field ListQuery::value(int row, const QString& name) const
{
    const int index = column(name);
    return Field(row >= 0 && row < rowCount() ? rows_[row].value(index) : QVariant());
}

int ListQuery::find(const QString& name, const QVariant& value) const
{
    const int index = column(name);
    for (int row = 0; row < rowCount(); ++row) {
        if (sameKey(rows_[row].value(index), value))
            return row;
    }
    return -1;
}

}  // namespace norva::data
