#include "sql/DateLiterals.h"

#include <QDate>
#include <QRegularExpression>

#include "norva/engine/Errors.h"

namespace norva::engine::sql {

using namespace Qt::StringLiterals;

QString storedDateOfLiteral(const QString& text)
{
    static const QRegularExpression shape(u"^(\\d{4})-(\\d{2})-(\\d{2})$"_s);
    const auto m = shape.match(text);
    if (!m.hasMatch())
        throw OracleError(ora::LiteralDoesNotMatchFormat, u"literal does not match format string"_s);
    const int year = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    const int day = m.captured(3).toInt();
    if (year == 0)
        throw OracleError(1841, u"(full) year must be between -4713 and +9999, and not be 0"_s);
    if (month < 1 || month > 12)
        throw OracleError(ora::NotValidMonth, u"not a valid month"_s);
    if (day < 1 || day > 31)
        throw OracleError(1847, u"day of month must be between 1 and last day of month"_s);
    if (day > QDate(year, month, 1).daysInMonth())
        throw OracleError(1839, u"date not valid for month specified"_s);
    return text + u" 00:00:00"_s;
}

}  // namespace norva::engine::sql
