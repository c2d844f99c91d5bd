#include "functions/FunctionSupport.h"

#include <algorithm>
#include <cmath>

#include "functions/DateFormat.h"
#include "norva/engine/Errors.h"

namespace norva::engine::functions {

namespace {

// Positions and lengths beyond this are as good as infinite, and sums of two
// of them still fit in a qint64.
constexpr qint64 integerBound = qint64(1) << 53;

std::string_view utf8Of(sqlite3_value* value)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return {text ? text : "", std::size_t(sqlite3_value_bytes(value))};
}

}  // namespace

void fail(int code, const QString& message)
{
    throw FunctionError{QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QChar(u'0')).arg(message).toUtf8()};
}

void failArgumentOutOfRange(const QString& value)
{
    fail(ora::InvalidArgumentValue, QStringLiteral("argument '%1' is out of range").arg(value));
}

bool Args::isNull(int i) const
{
    switch (sqlite3_value_type(values_[i])) {
    case SQLITE_NULL: return true;
    case SQLITE_TEXT:
    case SQLITE_BLOB: return sqlite3_value_bytes(values_[i]) == 0;
    default: return false;
    }
}

bool Args::isNumber(int i) const
{
    const int type = sqlite3_value_type(values_[i]);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

bool Args::isDate(int i) const
{
    if (sqlite3_value_type(values_[i]) != SQLITE_TEXT)
        return false;
    const auto text = utf8Of(values_[i]);
    return isDateText(text.data(), int(text.size()));
}

std::optional<QString> Args::text(int i) const
{
    sqlite3_value* value = values_[i];
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL: return std::nullopt;
    case SQLITE_INTEGER: return formatNumber(qint64(sqlite3_value_int64(value)));
    case SQLITE_FLOAT: return formatNumber(sqlite3_value_double(value));
    default: {
        const auto text = utf8Of(value);
        if (text.empty())
            return std::nullopt;
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    }
}

std::optional<double> Args::numberIfAny(int i) const
{
    sqlite3_value* value = values_[i];
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL: return std::nullopt;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return sqlite3_value_double(value);
    default: {
        const auto text = utf8Of(value);
        return parseNumber(QString::fromUtf8(text.data(), qsizetype(text.size())));
    }
    }
}

std::optional<double> Args::number(int i) const
{
    if (isNull(i))
        return std::nullopt;
    const auto value = numberIfAny(i);
    if (!value)
        fail(ora::InvalidNumber, QStringLiteral("invalid number"));
    return value;
}

std::optional<Decimal> Args::decimal(int i) const
{
    if (isInteger(i))
        return Decimal::fromInteger(sqlite3_value_int64(values_[i]));
    const auto value = number(i);
    if (!value)
        return std::nullopt;
    return Decimal::fromDouble(*value);
}

std::optional<qint64> Args::integer(int i) const
{
    if (isInteger(i))
        return std::clamp<qint64>(sqlite3_value_int64(values_[i]), -integerBound, integerBound);
    const auto value = number(i);
    if (!value)
        return std::nullopt;
    return qint64(std::clamp(std::trunc(*value), -double(integerBound), double(integerBound)));
}

std::optional<qint64> Args::integerOr(int i, qint64 omitted) const
{
    return has(i) ? integer(i) : omitted;
}

std::optional<QDateTime> Args::date(int i) const
{
    if (isNumber(i))
        fail(InconsistentDatatypes, QStringLiteral("inconsistent datatypes: expected DATE got NUMBER"));
    const auto value = text(i);
    if (!value)
        return std::nullopt;
    if (const auto stored = parseDateText(*value))
        return stored;
    return DateFormat::readDefault(*value);
}

Result numberResult(double value)
{
    if (!std::isfinite(value))
        fail(NumericOverflow, QStringLiteral("numeric overflow"));
    return numberResult(Decimal::fromDouble(value));
}

Result numberResult(const Decimal& value)
{
    if (const auto integral = value.toInteger())
        return *integral;
    return value.toDouble();
}

}  // namespace norva::engine::functions
