#include "data/ValueText.h"

#include <QDateTime>
#include <QSqlField>
#include <algorithm>
#include <cmath>

namespace norva::data {

using namespace Qt::StringLiterals;

bool isNumberType(int typeId)
{
    switch (typeId) {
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

namespace {

// The decimals that fifteen significant digits leave for `value`, without
// the trailing zeros of its fraction.
int significantDecimals(double value)
{
    constexpr int significantDigits = 15;
    const int exponent = int(std::floor(std::log10(std::fabs(value))));
    int decimals = std::max(0, significantDigits - 1 - exponent);
    const QString text = QString::number(value, 'f', decimals);
    qsizetype end = text.size();
    while (decimals > 0 && text.at(end - 1) == u'0') {
        --end;
        --decimals;
    }
    return decimals;
}

}  // namespace

std::optional<int> declaredScale(const QSqlField& field)
{
    if (!isNumberType(field.metaType().id()))
        return std::nullopt;
    if (field.metaType().id() != QMetaType::Double && field.metaType().id() != QMetaType::Float)
        return 0;
    if (field.precision() < 0)
        return std::nullopt;
    return field.precision();
}

QString numberText(double value, std::optional<int> scale, const QLocale& locale)
{
    if (!std::isfinite(value))
        return QString::number(value);
    const int decimals = scale ? std::max(0, *scale) : (value == 0 ? 0 : significantDecimals(value));
    QLocale notation = locale;
    if (scale == 0)
        notation.setNumberOptions(notation.numberOptions() | QLocale::OmitGroupSeparator);
    QString text = notation.toString(value, 'f', decimals);
    // A value that rounds to zero reads as zero, without a sign.
    if (text.startsWith(notation.negativeSign()) && notation.toString(0.0, 'f', decimals) ==
                                                        text.mid(notation.negativeSign().size()))
        text.remove(0, notation.negativeSign().size());
    return text;
}

QString valueText(const QVariant& value, const QString& dateFormat, std::optional<int> scale, const QLocale& locale)
{
    if (value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(dateFormat);
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        const QString date = dateTime.date().toString(dateFormat);
        return dateTime.time() == QTime(0, 0) ? date : date + u' ' + dateTime.time().toString(u"hh:mm:ss");
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Integers read as stored unless their field declares decimals.
        if (!scale || *scale <= 0)
            return value.toString();
        return numberText(value.toDouble(), scale, locale);
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble(), scale, locale);
    default:
        return value.toString();
    }
}

std::optional<QString> typedNumber(const QString& typed, const QLocale& locale)
{
    const QString text = typed.trimmed();
    for (const QLocale& notation : {locale, QLocale::c()}) {
        bool ok = false;
        const double value = notation.toDouble(text, &ok);
        if (ok && std::isfinite(value)) {
            const QString plain = numberText(value, std::nullopt, QLocale::c());
            return plain;
        }
    }
    return std::nullopt;
}

}  // namespace norva::data
