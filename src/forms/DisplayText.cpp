#include "forms/DisplayText.h"

#include "data/ValueText.h"
#include "forms/Framework.h"

namespace norva::forms {

QString displayText(const QVariant& value, std::optional<int> scale, const QLocale& locale)
{
    return data::valueText(value, Framework::currentShortDateFormat(), scale, locale);
}

bool isNumber(const QVariant& value)
{
    return data::isNumberType(value.typeId());
}

QVariant cellData(const QVariant& value, int role, std::optional<int> scale)
{
    switch (role) {
    case Qt::DisplayRole:
        return displayText(value, scale);
    case Qt::TextAlignmentRole:
        return isNumber(value) ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

}  // namespace norva::forms
