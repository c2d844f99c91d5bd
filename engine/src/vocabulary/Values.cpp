#include "norva/engine/Values.h"

#include <charconv>
#include <cmath>
#include <QHash>

#include "vocabulary/Decimal.h"

namespace norva::engine {

namespace {

struct DateFields {
    int year, month, day, hour, minute, second;
};

// Reads the stored form "YYYY-MM-DD HH:MM:SS" from UTF-8 or UTF-16 text alike.
template <typename Char>
std::optional<DateFields> readDateFields(const Char* text, qsizetype length)
{
    if (length != 19)
        return std::nullopt;
    static constexpr char shape[] = "9999-99-99 99:99:99";
    for (int i = 0; i < 19; ++i) {
        const auto c = text[i];
        const bool ok = shape[i] == '9' ? (c >= '0' && c <= '9') : c == Char(shape[i]);
        if (!ok)
            return std::nullopt;
    }
    auto number = [text](int at, int width) {
        int value = 0;
        for (int i = at; i < at + width; ++i)
            value = value * 10 + int(text[i] - '0');
        return value;
    };
    const DateFields f{number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2)};
    if (f.hour > 23 || f.minute > 59 || f.second > 59 || !QDate::isValid(f.year, f.month, f.day) || f.year < 1)
        return std::nullopt;
    return f;
}

// A DATE has no time zone; a local date-time of a moment that a
// daylight-saving change skips (midnight of some Brazilian spring days) is
// invalid in Qt, so such a value keeps its fields as a UTC date-time.
QDateTime dateTimeOf(const DateFields& f)
{
    const QDate date(f.year, f.month, f.day);
    const QTime time(f.hour, f.minute, f.second);
    QDateTime local(date, time);
    return local.isValid() ? local : QDateTime(date, time, Qt::UTC);
}

}  // namespace

QByteArray dateTextUtf8(const QDate& date, const QTime& time)
{
    QByteArray text(19, Qt::Uninitialized);
    char* out = text.data();
    auto put = [&out](int value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            out[i] = char('0' + value % 10);
            value /= 10;
        }
        out += width;
    };
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    put(year, 4);
    *out++ = '-';
    put(month, 2);
    *out++ = '-';
    put(day, 2);
    *out++ = ' ';
    put(time.isValid() ? time.hour() : 0, 2);
    *out++ = ':';
    put(time.isValid() ? time.minute() : 0, 2);
    *out++ = ':';
    put(time.isValid() ? time.second() : 0, 2);
    return text;
}

QString toDateText(const QDateTime& value)
{
    return QString::fromLatin1(dateTextUtf8(value.date(), value.time()));
}

QString toDateText(const QDate& value)
{
    return QString::fromLatin1(dateTextUtf8(value, QTime(0, 0)));
}

std::optional<QDateTime> parseDateText(QStringView text)
{
    const auto f = readDateFields(text.utf16(), text.size());
    if (!f)
        return std::nullopt;
    return dateTimeOf(*f);
}

std::optional<QDateTime> parseDateText(const char* utf8, qsizetype length)
{
    const auto f = readDateFields(utf8, length);
    if (!f)
        return std::nullopt;
    // Making a local date-time asks the C library for the time zone rules
    // every time; columns repeat the same dates over and over, so each thread
    // keeps the ones it made (and starts afresh when it has kept many).
    thread_local QHash<quint64, QDateTime> made;
    const quint64 key = (quint64(f->year) << 26) | (quint64(f->month) << 22) | (quint64(f->day) << 17) |
                        (quint64(f->hour) << 12) | (quint64(f->minute) << 6) | quint64(f->second);
    if (const auto it = made.constFind(key); it != made.cend())
        return *it;
    if (made.size() >= 65536)
        made.clear();
    return *made.insert(key, dateTimeOf(*f));
}

bool isDateText(const char* utf8, int length)
{
    return utf8 && readDateFields(utf8, length).has_value();
}

QString formatNumber(qint64 value)
{
    return QString::number(value);
}

QString formatNumber(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))  // Oracle's text for an infinite NUMBER
        return value > 0 ? QStringLiteral("~") : QStringLiteral("-~");
    return Decimal::fromDouble(value).toText();
}

std::optional<double> parseNumber(QStringView text)
{
    text = text.trimmed();
    // Oracle's numeric literal: [+-] digits [. digits] [e [+-] digits], where
    // either side of the point may be empty but not both.
    qsizetype i = 0;
    const auto digitsFrom = [&text, &i] {
        const qsizetype start = i;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        return i - start;
    };
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype mantissaDigits = digitsFrom();
    if (i < text.size() && text[i] == u'.') {
        ++i;
        mantissaDigits += digitsFrom();
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        if (digitsFrom() == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;

    const QByteArray latin = text.toLatin1();
    const char* begin = latin.constData() + (latin.startsWith('+') ? 1 : 0);
    double value = 0;
    if (std::from_chars(begin, latin.constData() + latin.size(), value).ec != std::errc())
        return std::nullopt;  // beyond a double's range
    return value;
}

}  // namespace norva::engine
