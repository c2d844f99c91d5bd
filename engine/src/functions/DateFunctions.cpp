// Date functions. Dates arrive and leave as the stored text "YYYY-MM-DD HH:MM:SS".

#include <algorithm>
#include <iterator>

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

Result sysdate(const Args&)
{
    return toDateText(serverNow());
}

const FunctionDef definitions[] = {
    {"ADD_MONTHS", 2, 2, addMonths},
    {"LAST_DAY", 1, 1, lastDay},
    {"SYSDATE", 0, 0, sysdate, false},
};

}  // namespace

std::span<const FunctionDef> dateFunctions()
{
    return definitions;
}

Result truncDate(const Args& a)
{
    const auto date = a.date(0);
    const auto model = a.has(1) ? a.text(1) : QStringLiteral("DD");
    if (!date || !model)
        return {};
    const QString key = model->trimmed();
    const auto* found = std::find_if(std::begin(truncUnits), std::end(truncUnits), [&key](const auto& u) {
        return key.compare(u.model, Qt::CaseInsensitive) == 0;
    });
    if (found == std::end(truncUnits))
        fail(ora::DateFormatNotRecognized, QStringLiteral("date format not recognized"));

    const QDate d = date->date();
    const QTime t = date->time();
    switch (found->unit) {
    case Unit::Year: return toDateText(QDate(d.year(), 1, 1));
    case Unit::Quarter: return toDateText(QDate(d.year(), (d.month() - 1) / 3 * 3 + 1, 1));
    case Unit::Month: return toDateText(QDate(d.year(), d.month(), 1));
    case Unit::Day: return toDateText(d);
    case Unit::Hour: return toDateText(QDateTime(d, QTime(t.hour(), 0)));
    case Unit::Minute: return toDateText(QDateTime(d, QTime(t.hour(), t.minute())));
    }
    return {};
}

}  // namespace norva::engine::functions
