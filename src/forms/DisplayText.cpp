#include "forms/DisplayText.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

#include "forms/Framework.h"

namespace norva::forms {
namespace {

using namespace Qt::StringLiterals;

// A number in plain decimals, never in exponent notation: 1234567.89,
// 12000000, 0.00001. Fifteen significant digits, all that a double holds
// for sure: what lies beyond them is left over from binary arithmetic
// (0.1 + 0.2 gives 0.30000000000000004), which the database's decimal
// numbers never show. Trailing zeros of the fraction are dropped.
QString numberText(double value)
{
    if (value == 0 || !std::isfinite(value))
        return value == 0 ? u"0"_s : QString::number(value);
    constexpr int significantDigits = 15;
    const int exponent = int(std::floor(std::log10(std::fabs(value))));
    QString text = QString::number(value, 'f', std::max(0, significantDigits - 1 - exponent));
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text == u"-0"_s ? u"0"_s : text;
}

}  // namespace

QString displayText(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(Framework::currentShortDateFormat());
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        const QString date = dateTime.date().toString(Framework::currentShortDateFormat());
        return dateTime.time() == QTime(0, 0) ? date : date + u' ' + dateTime.time().toString(u"hh:mm:ss");
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble());
    default:
        return value.toString();
    }
}

bool isNumber(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QVariant cellData(const QVariant& value, int role)
{
    switch (role) {
    case Qt::DisplayRole:
        return displayText(value);
    case Qt::TextAlignmentRole:
        return isNumber(value) ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

}  // namespace norva::forms
