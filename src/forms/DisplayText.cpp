#include "forms/DisplayText.h"

#include <QDateTime>
#include <QLocale>

#include "host/LibraryApplication.h"

namespace norva::forms {
namespace {

QString shortDateFormat()
{
    const host::LibraryApplication* application = host::LibraryApplication::instance();
    return application ? application->shortDateFormat() : QStringLiteral("dd/MM/yyyy");
}

// The shortest text that reads back as the same number, in plain decimals:
// 1234567.89, 12000000, 0.00001. Negative zero shows as 0.
QString numberText(double value)
{
    return QString::number(value == 0 ? 0.0 : value, 'f', QLocale::FloatingPointShortest);
}

}  // namespace

QString displayText(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(shortDateFormat());
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        const QString date = dateTime.date().toString(shortDateFormat());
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
