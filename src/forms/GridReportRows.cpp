#include "forms/GridReportRows.h"

#include "forms/GridModel.h"

namespace norva::forms {

GridReportRows::GridReportRows(GridModel& rows) : rows_(rows)
{
    rows.fetchAll();
    for (int field = 0; field < rows.fieldCount(); ++field)
        fields_.insert(rows.fieldName(field).toUpper(), field);
}

bool GridReportRows::next()
{
    return ++row_ < rows_.rowCount();
}

QVariant GridReportRows::value(const QString& field) const
{
    const auto found = fields_.constFind(field.toUpper());
    if (found == fields_.constEnd() || row_ < 0 || row_ >= rows_.rowCount())
        return {};
    return rows_.value(row_, *found);
}

}  // namespace norva::forms
