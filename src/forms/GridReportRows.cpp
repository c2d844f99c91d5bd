#include "forms/GridReportRows.h"

#include <QDateTime>
#include <algorithm>
#include <numeric>

#include "data/ValueText.h"
#include "forms/GridModel.h"

namespace norva::forms {
namespace {

// Ascending, as Oracle orders: nulls last.
bool before(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return !a.isNull() && b.isNull();
    if (data::isNumberType(a.typeId()) && data::isNumberType(b.typeId()))
        return a.toDouble() < b.toDouble();
    if (a.canConvert<QDateTime>() && b.canConvert<QDateTime>() && a.typeId() != QMetaType::QString)
        return a.toDateTime() < b.toDateTime();
    return a.toString() < b.toString();
}

}  // namespace

GridReportRows::GridReportRows(GridModel& rows, const QStringList& orderFields) : rows_(rows)
{
    rows.fetchAll();
    for (int field = 0; field < rows.fieldCount(); ++field)
        fields_.insert(rows.fieldName(field).toUpper(), field);
    order_.resize(rows.rowCount());
    std::iota(order_.begin(), order_.end(), 0);
    QList<int> keys;
    for (const QString& name : orderFields) {
        if (const auto found = fields_.constFind(name.toUpper()); found != fields_.constEnd())
            keys << *found;
    }
    if (keys.isEmpty())
        return;
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        for (const int field : std::as_const(keys)) {
            const QVariant x = rows.value(a, field);
            const QVariant y = rows.value(b, field);
            if (before(x, y))
                return true;
            if (before(y, x))
                return false;
        }
        return false;
    });
}

bool GridReportRows::next()
{
    return ++position_ < order_.size();
}

QVariant GridReportRows::value(const QString& field) const
{
    const auto found = fields_.constFind(field.toUpper());
    if (found == fields_.constEnd() || position_ < 0 || position_ >= order_.size())
        return {};
    return rows_.value(order_.at(position_), *found);
}

}  // namespace norva::forms
