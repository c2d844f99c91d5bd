#include "functions/DateFormat.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

#include "functions/FunctionSupport.h"
#include "norva/engine/Clock.h"
#include "norva/engine/Errors.h"

namespace norva::engine::functions {

namespace {

using Element = DateFormat::Element;
using LetterCase = DateFormat::LetterCase;

// Longer keywords first, so that MONTH wins over MON and HH24 over HH.
constexpr struct {
    QLatin1StringView keyword;
    Element element;
} keywords[] = {
    {QLatin1StringView("YYYY"), Element::Year4},       {QLatin1StringView("RRRR"), Element::RoundYear4},
    {QLatin1StringView("MONTH"), Element::MonthName},  {QLatin1StringView("HH24"), Element::Hour24},
    {QLatin1StringView("HH12"), Element::Hour12},      {QLatin1StringView("DAY"), Element::DayName},
    {QLatin1StringView("MON"), Element::MonthAbbreviation},
    {QLatin1StringView("YY"), Element::Year2},         {QLatin1StringView("RR"), Element::RoundYear2},
    {QLatin1StringView("MM"), Element::Month},         {QLatin1StringView("DD"), Element::Day},
    {QLatin1StringView("DY"), Element::DayAbbreviation},
    {QLatin1StringView("HH"), Element::Hour12},        {QLatin1StringView("MI"), Element::Minute},
    {QLatin1StringView("SS"), Element::Second},        {QLatin1StringView("AM"), Element::Meridian},
    {QLatin1StringView("PM"), Element::Meridian},      {QLatin1StringView("FM"), Element::FillMode},
    {QLatin1StringView("D"), Element::DayOfWeek},
};

constexpr std::array<const char*, 12> monthNames = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                                     "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
// Sunday first, as Oracle numbers the days of the week (D) in America.
constexpr std::array<const char*, 7> dayNames = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                                                 "THURSDAY", "FRIDAY", "SATURDAY"};
// Oracle pads MONTH and DAY to their longest name unless FM is on.
constexpr int nameWidth = 9;

int dayOfWeek(const QDate& date)
{
    return date.dayOfWeek() % 7;  // Qt counts Monday as 1 and Sunday as 7
}

// 'Mon' gives 'Jan', 'mon' gives 'jan', 'MON' gives 'JAN'.
LetterCase letterCaseOf(QStringView keyword)
{
    if (keyword[0].isLower())
        return LetterCase::Lower;
    if (keyword.size() > 1 && keyword[1].isLower())
        return LetterCase::Capitalized;
    return LetterCase::Upper;
}

QString inCase(QString name, LetterCase letterCase)
{
    switch (letterCase) {
    case LetterCase::Upper: return name;
    case LetterCase::Lower: return name.toLower();
    case LetterCase::Capitalized: return name.left(1) + name.mid(1).toLower();
    }
    return name;
}

int digitsOf(Element element)
{
    switch (element) {
    case Element::Year4:
    case Element::RoundYear4:
    case Element::Year2:  // a four-digit year is also accepted for YY and RR
    case Element::RoundYear2: return 4;
    case Element::DayOfWeek: return 1;
    default: return 2;
    }
}

// The index of the name `text` starts with (a full name or its first three
// letters), and how many characters it takes.
template <std::size_t N>
std::optional<std::pair<int, int>> readName(QStringView text, const std::array<const char*, N>& names)
{
    for (bool abbreviated : {false, true}) {
        for (std::size_t i = 0; i < N; ++i) {
            const auto name = abbreviated ? QLatin1StringView(names[i]).left(3) : QLatin1StringView(names[i]);
            if (text.startsWith(name, Qt::CaseInsensitive))
                return std::pair(int(i), int(name.size()));
        }
    }
    return std::nullopt;
}

// A two-digit year read by RR: the century that puts it nearest to now.
int roundYear(int twoDigits)
{
    const int current = serverNow().date().year();
    const int century = current / 100 * 100;
    const int currentTwoDigits = current % 100;
    if (currentTwoDigits < 50 && twoDigits >= 50)
        return century - 100 + twoDigits;
    if (currentTwoDigits >= 50 && twoDigits < 50)
        return century + 100 + twoDigits;
    return century + twoDigits;
}

void requireRange(int value, int low, int high, int code, const char* message)
{
    if (value < low || value > high)
        fail(code, QString::fromLatin1(message));
}

}  // namespace

DateFormat::DateFormat(QStringView model)
{
    qsizetype i = 0;
    while (i < model.size()) {
        const QChar c = model[i];
        if (c == u'"') {
            const auto end = model.indexOf(u'"', i + 1);
            if (end < 0)
                fail(ora::DateFormatNotRecognized, QStringLiteral("date format not recognized"));
            if (end > i + 1)
                tokens_.push_back({Element::Literal, model.mid(i + 1, end - i - 1).toString(), LetterCase::Upper});
            i = end + 1;
            continue;
        }
        if (!c.isLetterOrNumber()) {
            tokens_.push_back({Element::Literal, QString(c), LetterCase::Upper});
            ++i;
            continue;
        }
        const auto rest = model.mid(i);
        const auto* match = std::find_if(std::begin(keywords), std::end(keywords), [rest](const auto& k) {
            return rest.startsWith(k.keyword, Qt::CaseInsensitive);
        });
        if (match == std::end(keywords))
            fail(ora::DateFormatNotRecognized, QStringLiteral("date format not recognized"));
        tokens_.push_back({match->element, {}, letterCaseOf(rest)});
        i += match->keyword.size();
    }
}

QString DateFormat::format(const QDateTime& value) const
{
    const QDate date = value.date();
    const QTime time = value.time();
    bool fillMode = false;
    QString out;
    const auto number = [&](int n, int width) {
        out += fillMode ? QString::number(n) : QStringLiteral("%1").arg(n, width, 10, QChar(u'0'));
    };
    const auto name = [&](const char* text, LetterCase letterCase, bool padded) {
        const QString n = inCase(QString::fromLatin1(text), letterCase);
        out += padded && !fillMode ? n.leftJustified(nameWidth) : n;
    };
    for (const Token& t : tokens_) {
        switch (t.element) {
        case Element::Literal: out += t.literal; break;
        case Element::FillMode: fillMode = !fillMode; break;
        case Element::Year4:
        case Element::RoundYear4: number(date.year(), 4); break;
        case Element::Year2:
        case Element::RoundYear2: number(date.year() % 100, 2); break;
        case Element::Month: number(date.month(), 2); break;
        case Element::MonthName: name(monthNames[date.month() - 1], t.letterCase, true); break;
        case Element::MonthAbbreviation:
            out += inCase(QString::fromLatin1(monthNames[date.month() - 1], 3), t.letterCase);
            break;
        case Element::Day: number(date.day(), 2); break;
        case Element::DayName: name(dayNames[dayOfWeek(date)], t.letterCase, true); break;
        case Element::DayAbbreviation:
            out += inCase(QString::fromLatin1(dayNames[dayOfWeek(date)], 3), t.letterCase);
            break;
        case Element::DayOfWeek: number(dayOfWeek(date) + 1, 1); break;
        case Element::Hour24: number(time.hour(), 2); break;
        case Element::Hour12: number(time.hour() % 12 == 0 ? 12 : time.hour() % 12, 2); break;
        case Element::Minute: number(time.minute(), 2); break;
        case Element::Second: number(time.second(), 2); break;
        case Element::Meridian: name(time.hour() < 12 ? "AM" : "PM", t.letterCase, false); break;
        }
    }
    return out;
}

QDateTime DateFormat::read(QStringView text) const
{
    const QDate today = serverNow().date();
    // Oracle's defaults for what the text leaves out: this month, day 1, midnight.
    int year = today.year(), month = today.month(), day = 1, hour = 0, minute = 0, second = 0;
    bool twelveHour = false, afternoon = false;

    qsizetype at = 0;
    const auto readNumber = [&](Element element) {
        const qsizetype start = at;
        while (at < text.size() && at - start < digitsOf(element) && text[at] >= u'0' && text[at] <= u'9')
            ++at;
        if (at == start)
            fail(NonNumericCharacter, QStringLiteral("a non-numeric character was found where a numeric was expected"));
        return std::pair(text.mid(start, at - start).toInt(), int(at - start));
    };

    for (const Token& t : tokens_) {
        if (at >= text.size())
            break;
        switch (t.element) {
        case Element::Literal:
            if (t.literal.front().isLetterOrNumber()) {  // quoted text must be there
                if (!text.mid(at).startsWith(t.literal, Qt::CaseInsensitive))
                    fail(ora::LiteralDoesNotMatchFormat, QStringLiteral("literal does not match format string"));
                at += t.literal.size();
            } else {  // any run of separators stands for any separator
                while (at < text.size() && !text[at].isLetterOrNumber())
                    ++at;
            }
            break;
        case Element::FillMode: break;
        case Element::Year4:
        case Element::RoundYear4:
        case Element::Year2:
        case Element::RoundYear2: {
            const auto [value, digits] = readNumber(t.element);
            const bool twoDigitYear = digits <= 2 && t.element != Element::Year4;
            if (!twoDigitYear)
                year = value;
            else if (t.element == Element::Year2)
                year = today.year() / 100 * 100 + value;
            else
                year = roundYear(value);
            if (year == 0)
                fail(YearOutOfRange, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
            break;
        }
        case Element::Month:
            month = readNumber(t.element).first;
            requireRange(month, 1, 12, ora::NotValidMonth, "not a valid month");
            break;
        case Element::MonthName:
        case Element::MonthAbbreviation: {
            const auto found = readName(text.mid(at), monthNames);
            if (!found)
                fail(ora::NotValidMonth, QStringLiteral("not a valid month"));
            month = found->first + 1;
            at += found->second;
            break;
        }
        case Element::Day:
            day = readNumber(t.element).first;
            requireRange(day, 1, 31, DayOutOfRange, "day of month must be between 1 and last day of month");
            break;
        case Element::DayName:
        case Element::DayAbbreviation: {  // read, but the date itself decides the weekday
            const auto found = readName(text.mid(at), dayNames);
            if (!found)
                fail(NotValidDayOfWeek, QStringLiteral("not a valid day of the week"));
            at += found->second;
            break;
        }
        case Element::DayOfWeek:
            requireRange(readNumber(t.element).first, 1, 7, NotValidDayOfWeek, "not a valid day of the week");
            break;
        case Element::Hour24:
            hour = readNumber(t.element).first;
            requireRange(hour, 0, 23, Hour24OutOfRange, "hour must be between 0 and 23");
            break;
        case Element::Hour12:
            hour = readNumber(t.element).first;
            twelveHour = true;
            requireRange(hour, 1, 12, Hour12OutOfRange, "hour must be between 1 and 12");
            break;
        case Element::Minute:
            minute = readNumber(t.element).first;
            requireRange(minute, 0, 59, MinuteOutOfRange, "minutes must be between 0 and 59");
            break;
        case Element::Second:
            second = readNumber(t.element).first;
            requireRange(second, 0, 59, SecondOutOfRange, "seconds must be between 0 and 59");
            break;
        case Element::Meridian: {
            const auto meridian = text.mid(at, 2);
            afternoon = meridian.compare(QLatin1StringView("PM"), Qt::CaseInsensitive) == 0;
            if (!afternoon && meridian.compare(QLatin1StringView("AM"), Qt::CaseInsensitive) != 0)
                fail(MeridianRequired, QStringLiteral("AM/A.M. or PM/P.M. required"));
            at += 2;
            break;
        }
        }
    }
    if (!text.mid(at).trimmed().isEmpty())
        fail(DateFormatEndsEarly, QStringLiteral("date format picture ends before converting entire input string"));
    if (!QDate::isValid(year, month, day))
        fail(DateNotValidForMonth, QStringLiteral("date not valid for month specified"));
    if (twelveHour)
        hour = hour % 12 + (afternoon ? 12 : 0);
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

QDateTime DateFormat::readDefault(QStringView text)
{
    static const DateFormat isoLike(u"YYYY-MM-DD HH24:MI:SS");
    static const DateFormat dayFirst(u"DD/MM/YYYY HH24:MI:SS");
    return (text.contains(u'/') ? dayFirst : isoLike).read(text);
}

}  // namespace norva::engine::functions
