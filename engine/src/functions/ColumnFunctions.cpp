// What a column's declaration makes of a value being stored: NUMBER(p,s)
// rounds to its scale and refuses what exceeds its precision, VARCHAR2(n) and
// CHAR(n) refuse longer texts, DATE refuses anything that is no valid date.
// The checks of a table (core/ColumnRules) call these from its triggers, so
// that every statement, whatever its form, stores only what Oracle would.

#include <optional>

#include "functions/DateFormat.h"
#include "functions/ExactNumber.h"
#include "functions/FunctionSupport.h"
#include "norva/engine/Errors.h"
#include "sql/QuotedNames.h"

namespace norva::engine::functions {

namespace {

// A rule as the triggers spell it: "N15,2", "N4", "N" (NUMBER without
// precision), "V30" (at most 30 characters), "D".
struct Rule {
    char kind = 0;
    int precision = 0;  // 0: none
    int scale = 0;
};

Rule readRule(sqlite3_value* value)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    Rule rule;
    if (!text || !*text)
        return rule;
    rule.kind = text[0];
    const char* p = text + 1;
    auto readInt = [&p] {
        bool negative = *p == '-';
        if (negative)
            ++p;
        int n = 0;
        while (*p >= '0' && *p <= '9')
            n = n * 10 + (*p++ - '0');
        return negative ? -n : n;
    };
    rule.precision = readInt();
    if (*p == ',') {
        ++p;
        rule.scale = readInt();
    }
    return rule;
}

QString columnPath(const Args& a, int column)
{
    QStringList parts;
    for (const QString& part : a.text(0).value_or(QString()).split(u'.'))
        parts << u'"' + sql::decodedName(part) + u'"';
    parts << u'"' + sql::decodedName(a.text(column).value_or(QString())) + u'"';
    return parts.join(u'.');
}

int characterCount(sqlite3_value* value)
{
    const auto* text = reinterpret_cast<const unsigned char*>(sqlite3_value_text(value));
    const int bytes = sqlite3_value_bytes(value);
    int count = 0;
    for (int i = 0; i < bytes; ++i)
        count += (text[i] & 0xC0) != 0x80;  // continuation bytes belong to the character before
    return count;
}

// Whether an integer needs no rounding and fits the digits left of the point.
bool integerFits(qint64 value, const Rule& rule)
{
    if (rule.precision == 0)
        return true;
    const int integerDigits = rule.precision - rule.scale;
    if (rule.scale < 0 || integerDigits > 18)
        return false;  // the general path decides
    qint64 limit = 1;
    for (int i = 0; i < integerDigits; ++i)
        limit *= 10;
    return value < limit && value > -limit;
}

Result storedNumber(const Args& a, int at, const Rule& rule)
{
    if (a.isInteger(at + 2) && integerFits(sqlite3_value_int64(a[at + 2]), rule))
        return a[at + 2];
    const auto value = a.decimal(at + 2);  // ORA-01722 for a text that is no number
    if (!value || rule.precision == 0)
        return value ? numberResult(*value) : Result();
    const Decimal rounded = value->rounded(rule.scale);
    if (rounded.integerDigits().size() > rule.precision - rule.scale)
        fail(1438, QStringLiteral("value larger than specified precision allowed for this column"));
    return numberResult(rounded);
}

Result storedText(const Args& a, int at, const Rule& rule)
{
    sqlite3_value* value = a[at + 2];
    if (sqlite3_value_type(value) == SQLITE_TEXT) {
        const int length = characterCount(value);
        if (length > rule.precision)
            fail(ora::ValueTooLarge, QStringLiteral("value too large for column %1 (actual: %2, maximum: %3)")
                                         .arg(columnPath(a, at))
                                         .arg(length)
                                         .arg(rule.precision));
    }
    return value;
}

Result storedDate(const Args& a, int at)
{
    if (a.isDate(at + 2))
        return a[at + 2];
    if (a.isNumber(at + 2))
        fail(InconsistentDatatypes, QStringLiteral("inconsistent datatypes: expected DATE got NUMBER"));
    const auto text = a.text(at + 2);
    return toDateText(DateFormat::readDefault(*text));
}

// The value at `at + 2` as its column stores it; `at` names the column and
// `at + 1` holds its rule. Argument 0 is the table.
Result stored(const Args& a, int at)
{
    if (a.isNull(at + 2))
        return {};
    const Rule rule = readRule(a[at + 1]);
    switch (rule.kind) {
    case 'N': return storedNumber(a, at, rule);
    case 'V': return storedText(a, at, rule);
    case 'D': return storedDate(a, at);
    default: return a[at + 2];
    }
}

// Whether a value is already in its stored form, decided without building
// it: every row of every insert passes here. Anything doubtful is "no", and
// NORVA_COLUMN_VALUE then rounds it or refuses it.
bool fits(sqlite3_value* value, const Rule& rule)
{
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL)
        return true;
    switch (rule.kind) {
    case 'N':
        if (type == SQLITE_INTEGER)
            return integerFits(sqlite3_value_int64(value), rule);
        if (type != SQLITE_FLOAT)
            return false;
        if (rule.precision == 0)
            return true;
        {
            // A double stands for its 15 significant digits, as everywhere
            // in the engine: it fits when those need no rounding.
            const auto number = ExactNumber::fromDouble(sqlite3_value_double(value));
            return number.decimals() <= rule.scale && number.integerDigits() <= rule.precision - rule.scale;
        }
    case 'V':
        return type == SQLITE_TEXT &&
               (sqlite3_value_bytes(value) <= rule.precision || characterCount(value) <= rule.precision);
    case 'D': {
        if (type != SQLITE_TEXT)
            return false;
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        return isDateText(text, sqlite3_value_bytes(value));
    }
    default:
        return true;
    }
}

// NORVA_COLUMN_VALUE(table, column, rule, value): the value to store.
Result columnValue(const Args& a)
{
    return stored(a, 1);
}

// NORVA_COLUMNS_FIT(table, column, rule, value, column, rule, value, ...): 1
// when every value is already in its stored form, 0 when one needs a look.
Result columnsFit(const Args& a)
{
    for (int at = 1; at + 2 < a.count(); at += 3) {
        if (!fits(a[at + 2], readRule(a[at + 1])))
            return qint64(0);
    }
    return qint64(1);
}

const FunctionDef definitions[] = {
    {"NORVA_COLUMN_VALUE", 4, 4, columnValue},
    {"NORVA_COLUMNS_FIT", 4, -1, columnsFit},
};

}  // namespace

std::span<const FunctionDef> columnFunctions()
{
    return definitions;
}

}  // namespace norva::engine::functions
