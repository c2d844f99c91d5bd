/*
 * Turns a --bind NAME=VALUE argument into a name and a typed QVariant: the text after the first
 * '=' is tested in turn for the null:, date:, datetime: and text: prefixes, then read as a number,
 * and otherwise kept as text. Malformed values raise UsageError naming the placeholder and the
 * text.
 */
#include "BindArgument.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include "Usage.h"
#include "norva/engine/Values.h"

namespace norva::db {

using namespace Qt::StringLiterals;

namespace {

QVariant typedValue(const QString& name, const QString& text)
{
    const auto invalid = [&](const char* expected) {
        return UsageError{u"--bind %1: '%2' is not %3"_s.arg(name, text, QLatin1StringView(expected))};
    };
    if (text.startsWith(u"null:"_s)) {
        // Only "null:" exactly means NULL; "null:x" is refused, not read as text.
        if (text.size() != 5)
            throw invalid("null: alone");
        return QVariant();
    }
    if (text.startsWith(u"date:"_s)) {
        const QDate date = QDate::fromString(text.mid(5), u"yyyy-MM-dd"_s);
        if (!date.isValid())
            throw invalid("a date as date:YYYY-MM-DD");
        return date;
    }
    if (text.startsWith(u"datetime:"_s)) {
        // Date and time must be split by exactly one space; two spaces yield three parts and the
        // value is refused.
        const QStringList parts = text.mid(9).split(u' ');
        const QDate date = parts.size() == 2 ? QDate::fromString(parts[0], u"yyyy-MM-dd"_s) : QDate();
        const QTime time = parts.size() == 2 ? QTime::fromString(parts[1], u"HH:mm:ss"_s) : QTime();
        if (!date.isValid() || !time.isValid())
            throw invalid("a date and time as datetime:YYYY-MM-DD HH:MM:SS");
        // The engine keeps the fields as written; in UTC no clock change can
        // shift a time that falls in a local summer-time gap.
        return QDateTime(date, time, Qt::UTC);
    }
    if (text.startsWith(u"text:"_s))
        return text.mid(5);
    // Numbers are tried only after the prefixes, so "text:42" stays the text 42.
    if (const auto number = engine::parseNumber(text))
        return *number;
    return text;
}

}  // namespace

BindArgument BindArgument::parse(const QString& argument)
{
    // The first '=' splits, so in "a=b=c" the name is a and the value b=c.
    const qsizetype equals = argument.indexOf(u'=');
    if (equals < 0)
        throw UsageError{u"--bind '%1': expected NAME=VALUE"_s.arg(argument)};
    // Blanks and one leading colon are dropped, so " :id " and "id" both name id.
    QString name = argument.left(equals).trimmed();
    if (name.startsWith(u':'))
        name.remove(0, 1);
    if (name.isEmpty())
        throw UsageError{u"--bind '%1': the placeholder name is missing"_s.arg(argument)};
    return {name, typedValue(name, argument.mid(equals + 1))};
}

}  // namespace norva::db
