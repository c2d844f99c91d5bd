#include "forms/DisplayText.h"

#include <QDateTime>

#include "host/LibraryApplication.h"

namespace norva::forms {
namespace {

QString shortDateFormat()
{
    const host::LibraryApplication* application = host::LibraryApplication::instance();
    return application ? application->shortDateFormat() : QStringLiteral("dd/MM/yyyy");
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
        return true;
    default:
        return false;
    }
}

}  // namespace norva::forms
