// Date functions. Dates arrive and leave as the stored text "YYYY-MM-DD HH:MM:SS".

#include <algorithm>
#include <iterator>
#include <optional>

#include "functions/ExactNumber.h"
#include "functions/FunctionSupport.h"
#include "norva/engine/Clock.h"
#include "norva/engine/Errors.h"

namespace norva::engine::functions {

namespace {

enum class Unit { Year, Quarter, Month, Day, Hour, Minute };

// TRUNC's format models for dates.
constexpr struct {
    QLatin1StringView model;
    Unit unit;
} truncUnits[] = {
    {QLatin1StringView("SYYYY"), Unit::Year}, {QLatin1StringView("YYYY"), Unit::Year},
    {QLatin1StringView("YEAR"), Unit::Year},  {QLatin1StringView("SYEAR"), Unit::Year},
    {QLatin1StringView("YYY"), Unit::Year},   {QLatin1StringView("YY"), Unit::Year},
    {QLatin1StringView("Y"), Unit::Year},     {QLatin1StringView("Q"), Unit::Quarter},
    {QLatin1StringView("MONTH"), Unit::Month}, {QLatin1StringView("MON"), Unit::Month},
    {QLatin1StringView("MM"), Unit::Month},   {QLatin1StringView("RM"), Unit::Month},
    {QLatin1StringView("DDD"), Unit::Day},    {QLatin1StringView("DD"), Unit::Day},
    {QLatin1StringView("J"), Unit::Day},      {QLatin1StringView("HH"), Unit::Hour},
    {QLatin1StringView("HH12"), Unit::Hour},  {QLatin1StringView("HH24"), Unit::Hour},
    {QLatin1StringView("MI"), Unit::Minute},
};

Result addMonths(const Args& a)
{
    const auto date = a.date(0);
    const auto months = a.integer(1);
    if (!date || !months)
        return {};
    const QDate from = date->date();
    QDate to = from.addMonths(int(*months));  // Qt keeps the day, capped at the month's end
    if (from.day() == from.daysInMonth())  // the last day stays the last day
        to.setDate(to.year(), to.month(), to.daysInMonth());
    if (!to.isValid() || to.year() < 1 || to.year() > 9999)
        fail(YearOutOfRange, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
    return toDateText(QDateTime(to, date->time()));
}

Result lastDay(const Args& a)
{
    const auto date = a.date(0);
    if (!date)
        return {};
    const QDate d = date->date();
    return toDateText(QDateTime(QDate(d.year(), d.month(), d.daysInMonth()), date->time()));
}

// Whole months when both days are the same day of the month or both the last
// of their months; otherwise the difference of the days (with their times)
// counts in 31sts of a month.
Result monthsBetween(const Args& a)
{
    const auto later = a.date(0);
    const auto earlier = a.date(1);
    if (!later || !earlier)
        return {};
    const QDate x = later->date();
    const QDate y = earlier->date();
    const qint64 months = (qint64(x.year()) - y.year()) * 12 + x.month() - y.month();
    const bool bothLast = x.day() == x.daysInMonth() && y.day() == y.daysInMonth();
    if (x.day() == y.day() || bothLast)
        return months;
    const qint64 seconds = (qint64(x.day()) - y.day()) * 86400 + later->time().msecsSinceStartOfDay() / 1000 -
                           earlier->time().msecsSinceStartOfDay() / 1000;
    const auto fraction = ExactNumber::fromInteger(seconds).dividedBy(ExactNumber::fromInteger(31 * 86400));
    const auto total = ExactNumber::fromInteger(months).plus(*fraction);
    return total->toDouble();
}

Result sysdate(const Args&)
{
    return toDateText(serverNow());
}

const FunctionDef definitions[] = {
    {"ADD_MONTHS", 2, 2, addMonths},
    {"LAST_DAY", 1, 1, lastDay},
    {"MONTHS_BETWEEN", 2, 2, monthsBetween},
    {"SYSDATE", 0, 0, sysdate, false},
};

}  // namespace

std::span<const FunctionDef> dateFunctions()
{
    return definitions;
}

namespace {

struct DateAndUnit {
    QDateTime date;
    Unit unit;
};

// The date argument and the unit its format model names ('DD' when omitted).
std::optional<DateAndUnit> dateAndUnit(const Args& a)
{
    const auto date = a.date(0);
    const auto model = a.has(1) ? a.text(1) : QStringLiteral("DD");
    if (!date || !model)
        return std::nullopt;
    const QString key = model->trimmed();
    const auto* found = std::find_if(std::begin(truncUnits), std::end(truncUnits), [&key](const auto& u) {
        return key.compare(u.model, Qt::CaseInsensitive) == 0;
    });
    if (found == std::end(truncUnits))
        fail(ora::DateFormatNotRecognized, QStringLiteral("date format not recognized"));
    // Computed on the fields alone (as UTC), so that no daylight-saving
    // change of the machine's zone moves them.
    return DateAndUnit{QDateTime(date->date(), date->time(), Qt::UTC), found->unit};
}

QDateTime truncated(const QDateTime& value, Unit unit)
{
    const QDate d = value.date();
    const QTime t = value.time();
    switch (unit) {
    case Unit::Year: return QDateTime(QDate(d.year(), 1, 1), QTime(0, 0), Qt::UTC);
    case Unit::Quarter: return QDateTime(QDate(d.year(), (d.month() - 1) / 3 * 3 + 1, 1), QTime(0, 0), Qt::UTC);
    case Unit::Month: return QDateTime(QDate(d.year(), d.month(), 1), QTime(0, 0), Qt::UTC);
    case Unit::Day: return QDateTime(d, QTime(0, 0), Qt::UTC);
    case Unit::Hour: return QDateTime(d, QTime(t.hour(), 0), Qt::UTC);
    case Unit::Minute: return QDateTime(d, QTime(t.hour(), t.minute()), Qt::UTC);
    }
    return value;
}

}  // namespace

Result truncDate(const Args& a)
{
    const auto given = dateAndUnit(a);
    return given ? toDateText(truncated(given->date, given->unit)) : Result();
}

// Rounds up from the middle of the unit: July 1st for a year, the 16th day of
// a quarter's second month, the 16th of a month, noon, half past the hour,
// the 30th second.
Result roundDate(const Args& a)
{
    const auto given = dateAndUnit(a);
    if (!given)
        return {};
    const QDateTime start = truncated(given->date, given->unit);
    QDateTime middle, next;
    switch (given->unit) {
    case Unit::Year:
        middle = start.addMonths(6);
        next = start.addYears(1);
        break;
    case Unit::Quarter:
        middle = start.addMonths(1).addDays(15);
        next = start.addMonths(3);
        break;
    case Unit::Month:
        middle = start.addDays(15);
        next = start.addMonths(1);
        break;
    case Unit::Day:
        middle = start.addSecs(12 * 3600);
        next = start.addDays(1);
        break;
    case Unit::Hour:
        middle = start.addSecs(30 * 60);
        next = start.addSecs(3600);
        break;
    case Unit::Minute:
        middle = start.addSecs(30);
        next = start.addSecs(60);
        break;
    }
    return toDateText(given->date >= middle ? next : start);
}

}  // namespace norva::engine::functions
