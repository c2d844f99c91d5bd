// Oracle's comparison rules where the rewriter cannot tell the types apart:
// a text against a NUMBER is converted to a number, a text against a DATE to
// a date, two texts compare as texts; ORA_CMP_CHAR compares two CHAR
// literals blank-padded. ORA_CMP gives -1, 0 or 1, NULL when a side is NULL.
// IN, BETWEEN and the comparisons with ANY, SOME and ALL follow the same
// rules value by value, with Oracle's answers for NULLs and empty lists.

#include <cstring>

#include "functions/Comparing.h"
#include "functions/FunctionSupport.h"

namespace norva::engine::functions {

namespace {

template <typename T>
qint64 order(const T& x, const T& y)
{
    return (x > y) - (x < y);
}

std::string_view utf8(sqlite3_value* value)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return {text ? text : "", std::size_t(sqlite3_value_bytes(value))};
}

Result compareValues(const Args& a)
{
    const auto c = compare(Comparand::of(a[0]), Comparand::of(a[1]));
    if (!c)
        return {};
    return qint64(*c);
}

std::string_view withoutTrailingBlanks(std::string_view text)
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

Result compareBlankPadded(const Args& a)
{
    if (a.isNull(0) || a.isNull(1))
        return {};
    return order(withoutTrailingBlanks(utf8(a[0])), withoutTrailingBlanks(utf8(a[1])));
}

// The answer of "x op ANY (...)" or "x op ALL (...)" over values handed one
// by one: ANY holds once one comparison holds, ALL fails once one fails; a
// NULL comparison leaves the answer unknown; over no value at all, ANY is
// false and ALL true, whatever x is.
class Quantified {
public:
    Quantified(std::string_view op, std::string_view quantifier, const Comparand& x)
        : op_(op), all_(quantifier == "ALL"), x_(x)
    {
    }

    // False once the answer is known.
    bool add(const Comparand& value)
    {
        const auto holds = functions::holds(op_, x_, value);
        if (!holds)
            unknown_ = true;
        else if (*holds != all_)
            decided_ = true;
        return !decided_;
    }

    Result answer() const
    {
        if (decided_)
            return qint64(all_ ? 0 : 1);
        if (unknown_)
            return {};
        return qint64(all_ ? 1 : 0);
    }

private:
    std::string_view op_;
    bool all_;
    Comparand x_;
    bool unknown_ = false;
    bool decided_ = false;
};

// ORA_QUANTIFIED(op, 'ANY' | 'ALL', x, value1, value2, ...)
Result quantified(const Args& a)
{
    Quantified q(utf8(a[0]), utf8(a[1]), Comparand::of(a[2]));
    for (int i = 3; i < a.count() && q.add(Comparand::of(a[i])); ++i) {
    }
    return q.answer();
}

// ORA_BETWEEN(x, low, high): x >= low AND x <= high.
Result between(const Args& a)
{
    const Comparand x = Comparand::of(a[0]);
    const auto low = holds(">=", x, Comparand::of(a[1]));
    if (low && !*low)
        return qint64(0);
    const auto high = holds("<=", x, Comparand::of(a[2]));
    if (high && !*high)
        return qint64(0);
    if (!low || !high)
        return {};
    return qint64(1);
}

// --- the values of a subquery's rows, as one value ---------------------------

// ORA_ROWS(v) gathers the values of a subquery's column into one blob that
// ORA_QUANTIFIED_ROWS compares with, so that the compared value stays in its
// own query block (an aggregate there, say). Each value: a type byte, then 8
// bytes of an integer or a double, or a 4-byte length and a text's bytes.
constexpr char rowsMark = 'R';

void appendValue(QByteArray& rows, sqlite3_value* value)
{
    const Comparand c = Comparand::of(value);
    rows.append(char(c.isNull() ? SQLITE_NULL : c.type));
    if (c.isNull())
        return;
    if (c.type == SQLITE_INTEGER) {
        rows.append(reinterpret_cast<const char*>(&c.integer), sizeof c.integer);
    } else if (c.type == SQLITE_FLOAT) {
        rows.append(reinterpret_cast<const char*>(&c.real), sizeof c.real);
    } else {
        const auto length = quint32(c.text.size());
        rows.append(reinterpret_cast<const char*>(&length), sizeof length);
        rows.append(c.text.data(), qsizetype(c.text.size()));
    }
}

void collectStep(sqlite3_context* context, int, sqlite3_value** values)
{
    auto** rows = static_cast<QByteArray**>(sqlite3_aggregate_context(context, sizeof(QByteArray*)));
    if (!rows)
        return sqlite3_result_error_nomem(context);
    if (!*rows)
        *rows = new QByteArray(1, rowsMark);
    appendValue(**rows, values[0]);
}

void collectFinal(sqlite3_context* context)
{
    auto** rows = static_cast<QByteArray**>(sqlite3_aggregate_context(context, 0));
    if (!rows || !*rows) {
        sqlite3_result_blob(context, &rowsMark, 1, SQLITE_TRANSIENT);
        return;
    }
    sqlite3_result_blob(context, (*rows)->constData(), int((*rows)->size()), SQLITE_TRANSIENT);
    delete *rows;
    *rows = nullptr;
}

// ORA_QUANTIFIED_ROWS(op, 'ANY' | 'ALL', x, ORA_ROWS(...))
Result quantifiedRows(const Args& a)
{
    Quantified q(utf8(a[0]), utf8(a[1]), Comparand::of(a[2]));
    const auto* data = static_cast<const char*>(sqlite3_value_blob(a[3]));
    const int size = sqlite3_value_bytes(a[3]);
    if (sqlite3_value_type(a[3]) != SQLITE_BLOB || size < 1 || data[0] != rowsMark)
        fail(InconsistentDatatypes, QStringLiteral("inconsistent datatypes"));
    auto read = [&](qint64 at, void* into, std::size_t bytes) {
        if (at + qint64(bytes) > size)
            fail(InconsistentDatatypes, QStringLiteral("inconsistent datatypes"));
        std::memcpy(into, data + at, bytes);
        return at + qint64(bytes);
    };
    for (qint64 at = 1; at < size;) {
        Comparand c;
        c.type = data[at++];
        if (c.type == SQLITE_INTEGER) {
            at = read(at, &c.integer, sizeof c.integer);
        } else if (c.type == SQLITE_FLOAT) {
            at = read(at, &c.real, sizeof c.real);
        } else if (c.type == SQLITE_TEXT) {
            quint32 length = 0;
            at = read(at, &length, sizeof length);
            if (at + qint64(length) > size)
                fail(InconsistentDatatypes, QStringLiteral("inconsistent datatypes"));
            c.text = {data + at, length};
            at += qint64(length);
        } else {
            c.type = SQLITE_NULL;
        }
        if (!q.add(c))
            break;
    }
    return q.answer();
}

const FunctionDef definitions[] = {
    {"ORA_CMP", 2, 2, compareValues},
    {"ORA_CMP_CHAR", 2, 2, compareBlankPadded},
    {"ORA_QUANTIFIED", 3, -1, quantified},
    {"ORA_BETWEEN", 3, 3, between},
    {"ORA_QUANTIFIED_ROWS", 4, 4, quantifiedRows},
};

}  // namespace

std::span<const FunctionDef> comparisonFunctions()
{
    return definitions;
}

void registerRowLists(sqlite3* db)
{
    sqlite3_create_function_v2(db, "ORA_ROWS", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, collectStep,
                               collectFinal, nullptr);
}

}  // namespace norva::engine::functions
