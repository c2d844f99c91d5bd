#include "Arguments.h"

#include <QDateTime>

#include "norva/engine/Errors.h"
#include "norva/engine/Values.h"

namespace norva::suite::arguments {

using namespace Qt::StringLiterals;

namespace {

QVariant at(const QVariantList& arguments, qsizetype index)
{
    if (index >= arguments.size() || arguments[index].isNull())
        return {};
    return arguments[index];
}

}  // namespace

std::optional<double> number(const QVariantList& arguments, qsizetype index)
{
    const QVariant value = at(arguments, index);
    if (!value.isValid())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int:
        return value.toDouble();
    default:
        if (auto parsed = engine::parseNumber(value.toString()))
            return parsed;
        throw engine::OracleError(engine::ora::NumericOrValueError,
                                  u"PL/SQL: numeric or value error: character to number conversion error"_s);
    }
}

std::optional<QDate> day(const QVariantList& arguments, qsizetype index)
{
    const QVariant value = at(arguments, index);
    if (!value.isValid())
        return std::nullopt;
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (auto parsed = engine::parseDateText(value.toString()))
        return parsed->date();
    throw engine::OracleError(engine::ora::LiteralDoesNotMatchFormat, u"literal does not match format string"_s);
}

QString text(const QVariantList& arguments, qsizetype index)
{
    const QVariant value = at(arguments, index);
    if (!value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
        return engine::formatNumber(value.toDouble());
    case QMetaType::LongLong:
    case QMetaType::Int:
        return engine::formatNumber(value.toLongLong());
    default:
        return value.toString();
    }
}

}  // namespace norva::suite::arguments
