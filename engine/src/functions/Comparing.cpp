#include "functions/Comparing.h"

#include <QDateTime>
#include <QString>

#include "functions/DateFormat.h"
#include "functions/ExactNumber.h"
#include "functions/FunctionSupport.h"
#include "norva/engine/Errors.h"
#include "norva/engine/Values.h"

namespace norva::engine::functions {

namespace {

template <typename T>
int order(const T& x, const T& y)
{
    return (x > y) - (x < y);
}

QString textOf(const Comparand& c)
{
    return QString::fromUtf8(c.text.data(), qsizetype(c.text.size()));
}

double numberOf(const Comparand& c)
{
    if (c.type == SQLITE_INTEGER)
        return double(c.integer);
    if (c.type == SQLITE_FLOAT)
        return c.real;
    const auto value = parseNumber(textOf(c));
    if (!value)
        fail(ora::InvalidNumber, QStringLiteral("invalid number"));
    return *value;
}

QDateTime dateOf(const Comparand& c)
{
    if (c.isNumber())
        fail(InconsistentDatatypes, QStringLiteral("inconsistent datatypes: expected DATE got NUMBER"));
    if (const auto stored = parseDateText(c.text.data(), qsizetype(c.text.size())))
        return *stored;
    return DateFormat::readDefault(textOf(c));
}

// Read as the engine reads NUMBERs (15 significant digits for a double), so
// that a computed 0.1 + 0.2 equals '.3'.
int compareNumbers(const Comparand& a, const Comparand& b)
{
    if (a.type == SQLITE_INTEGER && b.type == SQLITE_INTEGER)
        return order(a.integer, b.integer);
    const auto x = ExactNumber::fromDouble(numberOf(a));  // ORA-01722 for a text that is no number
    const auto y = ExactNumber::fromDouble(numberOf(b));
    const auto difference = x.plus(y.negated());
    if (!difference)
        return order(x.toDouble(), y.toDouble());
    return difference->isZero() ? 0 : difference->toDouble() > 0 ? 1 : -1;
}

}  // namespace

Comparand Comparand::of(sqlite3_value* value)
{
    Comparand c;
    c.type = sqlite3_value_type(value);
    switch (c.type) {
    case SQLITE_INTEGER:
        c.integer = sqlite3_value_int64(value);
        break;
    case SQLITE_FLOAT:
        c.real = sqlite3_value_double(value);
        break;
    case SQLITE_NULL:
        break;
    default: {
        c.type = SQLITE_TEXT;
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        c.text = {text ? text : "", std::size_t(sqlite3_value_bytes(value))};
    }
    }
    return c;
}

bool Comparand::isDate() const
{
    return type == SQLITE_TEXT && isDateText(text.data(), int(text.size()));
}

std::optional<int> compare(const Comparand& a, const Comparand& b)
{
    if (a.isNull() || b.isNull())
        return std::nullopt;
    if (a.isNumber() || b.isNumber())
        return compareNumbers(a, b);
    if (a.isDate() != b.isDate())
        return order(dateOf(a), dateOf(b));  // the text is read as a date
    return order(a.text, b.text);
}

std::optional<bool> holds(std::string_view op, const Comparand& a, const Comparand& b)
{
    const auto c = compare(a, b);
    if (!c)
        return std::nullopt;
    if (op == "=")
        return *c == 0;
    if (op == "<>" || op == "!=" || op == "^=")
        return *c != 0;
    if (op == "<")
        return *c < 0;
    if (op == "<=")
        return *c <= 0;
    if (op == ">")
        return *c > 0;
    if (op == ">=")
        return *c >= 0;
    fail(ora::InternalError, QStringLiteral("internal error code, arguments: [comparison], [%1]")
                                 .arg(QString::fromUtf8(op.data(), qsizetype(op.size()))));
}

}  // namespace norva::engine::functions
