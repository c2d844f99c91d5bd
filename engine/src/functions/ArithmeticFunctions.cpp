// Oracle's arithmetic operators, which the rewriter turns into these calls,
// and SUM and AVG: exact decimal NUMBERs (an accountant's total is right to
// the cent however many rows it adds), DATE plus or minus a number of days,
// DATE minus DATE in days, text converted to a number as Oracle converts it
// implicitly, and Oracle's errors where it raises them.

#include <cmath>
#include <cstdint>
#include <new>
#include <optional>
#include <string_view>

#include "functions/ExactNumber.h"
#include "functions/FunctionSupport.h"
#include "functions/OracleFunctions.h"
#include "norva/engine/Errors.h"

namespace norva::engine::functions {

namespace {

constexpr qint64 secondsPerDay = 86400;
constexpr int DivisorIsZero = 1476;
constexpr int DatePlusDate = 975;

// A value of the calculation: an argument of the call, or what the step
// before gave, read as SQLite would hand it to the next step.
struct Operand {
    enum class Kind { Null, Integer, Number, Date } kind = Kind::Null;
    qint64 integer = 0;
    ExactNumber number;
    qint64 seconds = 0;  // a date: seconds since the start of the Julian day count

    // An Integer or a Number as a decimal; made only when the integers' own
    // arithmetic does not do.
    ExactNumber decimal() const { return kind == Kind::Integer ? ExactNumber::fromInteger(integer) : number; }
};

Operand integerOperand(qint64 value)
{
    Operand operand;
    operand.kind = Operand::Kind::Integer;
    operand.integer = value;
    return operand;
}

Operand numberOperand(const ExactNumber& value)
{
    Operand operand;
    operand.kind = Operand::Kind::Number;
    operand.number = value;
    return operand;
}

// Straight from the stored text's fields: a local date-time would move a
// midnight that a daylight-saving change skips.
Operand dateOperand(const char* text)
{
    const auto field = [text](int at, int width) {
        int value = 0;
        for (int k = at; k < at + width; ++k)
            value = value * 10 + (text[k] - '0');
        return value;
    };
    Operand operand;
    operand.kind = Operand::Kind::Date;
    operand.seconds = QDate(field(0, 4), field(5, 2), field(8, 2)).toJulianDay() * secondsPerDay +
                      field(11, 2) * 3600 + field(14, 2) * 60 + field(17, 2);
    return operand;
}

Operand read(const Args& a, int i)
{
    if (a.isNull(i))
        return {};
    if (a.isInteger(i))
        return integerOperand(sqlite3_value_int64(a[i]));
    if (const auto number = ExactNumber::fromValue(a[i]))
        return numberOperand(*number);
    if (a.isDate(i))
        return dateOperand(reinterpret_cast<const char*>(sqlite3_value_text(a[i])));
    return numberOperand(ExactNumber::fromDouble(*a.number(i)));  // ORA-01722 for a text that is no number
}

Result numberResult(const ExactNumber& value)
{
    if (const auto integer = value.toInteger())
        return qint64(*integer);
    return value.toDouble();
}

// A step's result as the next step reads it, so that a chain computes what
// the same calls nested one in another compute.
Operand operandOf(const Result& result)
{
    if (const auto* integer = std::get_if<qint64>(&result))
        return integerOperand(*integer);
    if (const auto* number = std::get_if<double>(&result))
        return numberOperand(ExactNumber::fromDouble(*number));
    if (const auto* date = std::get_if<QString>(&result))
        return dateOperand(date->toLatin1().constData());
    return {};
}

// When the exact result outgrows 38 digits, Oracle's answer is beyond what a
// double tells apart anyway.
Result approximate(double value)
{
    if (!std::isfinite(value))
        fail(NumericOverflow, QStringLiteral("numeric overflow"));
    return value;
}

[[noreturn]] void failExpectedNumber()
{
    fail(InconsistentDatatypes, QStringLiteral("inconsistent datatypes: expected NUMBER got DATE"));
}

Result dateResult(qint64 seconds)
{
    const qint64 day = seconds >= 0 ? seconds / secondsPerDay : -((-seconds + secondsPerDay - 1) / secondsPerDay);
    const QDate date = QDate::fromJulianDay(day);
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        fail(YearOutOfRange, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
    return QString::fromLatin1(
        dateTextUtf8(date, QTime::fromMSecsSinceStartOfDay(int(seconds - day * secondsPerDay) * 1000)));
}

// A number of days as whole seconds, as a DATE keeps them.
qint64 daysInSeconds(const ExactNumber& days)
{
    const auto seconds = days.times(ExactNumber::fromInteger(secondsPerDay));
    const double value = seconds ? seconds->toDouble() : days.toDouble() * double(secondsPerDay);
    if (!std::isfinite(value) || std::fabs(value) > 1e15)
        fail(YearOutOfRange, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
    return qint64(std::llround(value));
}

Result sum(const ExactNumber& x, const ExactNumber& y)
{
    const auto exact = x.plus(y);
    return exact ? numberResult(*exact) : approximate(x.toDouble() + y.toDouble());
}

// Two integers whose result fits 64 bits need no decimal arithmetic: the
// common case of keys and counts stays cheap.
template <typename Checked>
std::optional<qint64> integerResult(const Operand& x, const Operand& y, Checked checked)
{
    long long result = 0;
    if (x.kind == Operand::Kind::Integer && y.kind == Operand::Kind::Integer && !checked(x.integer, y.integer, &result))
        return qint64(result);
    return std::nullopt;
}

Result add(const Operand& x, const Operand& y)
{
    if (const auto integer =
            integerResult(x, y, [](long long p, long long q, long long* r) { return __builtin_add_overflow(p, q, r); }))
        return *integer;
    if (x.kind == Operand::Kind::Null || y.kind == Operand::Kind::Null)
        return {};
    if (x.kind == Operand::Kind::Date && y.kind == Operand::Kind::Date)
        fail(DatePlusDate, QStringLiteral("date + date not allowed"));
    if (x.kind == Operand::Kind::Date)
        return dateResult(x.seconds + daysInSeconds(y.decimal()));
    if (y.kind == Operand::Kind::Date)
        return dateResult(y.seconds + daysInSeconds(x.decimal()));
    return sum(x.decimal(), y.decimal());
}

Result subtract(const Operand& x, const Operand& y)
{
    if (const auto integer =
            integerResult(x, y, [](long long p, long long q, long long* r) { return __builtin_sub_overflow(p, q, r); }))
        return *integer;
    if (x.kind == Operand::Kind::Null || y.kind == Operand::Kind::Null)
        return {};
    if (x.kind == Operand::Kind::Date && y.kind == Operand::Kind::Date) {
        const auto days = ExactNumber::fromInteger(x.seconds - y.seconds).dividedBy(ExactNumber::fromInteger(secondsPerDay));
        return numberResult(*days);
    }
    if (y.kind == Operand::Kind::Date)
        failExpectedNumber();
    if (x.kind == Operand::Kind::Date)
        return dateResult(x.seconds - daysInSeconds(y.decimal()));
    return sum(x.decimal(), y.decimal().negated());
}

Result multiply(const Operand& x, const Operand& y)
{
    if (const auto integer =
            integerResult(x, y, [](long long p, long long q, long long* r) { return __builtin_mul_overflow(p, q, r); }))
        return *integer;
    if (x.kind == Operand::Kind::Null || y.kind == Operand::Kind::Null)
        return {};
    if (x.kind == Operand::Kind::Date || y.kind == Operand::Kind::Date)
        failExpectedNumber();
    const ExactNumber p = x.decimal(), q = y.decimal();
    const auto exact = p.times(q);
    return exact ? numberResult(*exact) : approximate(p.toDouble() * q.toDouble());
}

Result divide(const Operand& x, const Operand& y)
{
    if (x.kind == Operand::Kind::Null || y.kind == Operand::Kind::Null)
        return {};
    if (x.kind == Operand::Kind::Date || y.kind == Operand::Kind::Date)
        failExpectedNumber();
    const ExactNumber p = x.decimal(), q = y.decimal();
    if (q.isZero())
        fail(DivisorIsZero, QStringLiteral("divisor is equal to zero"));
    const auto exact = p.dividedBy(q);
    return exact ? numberResult(*exact) : approximate(p.toDouble() / q.toDouble());
}

template <Result (*operation)(const Operand&, const Operand&)>
Result binary(const Args& a)
{
    const Operand x = read(a, 0);
    return operation(x, read(a, 1));
}

// ORA_ARITH('+-', a, b, c): a + b - c, the operators of one precedence level
// applied from the left, each step as the binary call would compute it.
Result chain(const Args& a)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(a[0]));
    const std::string_view operators = text ? text : "";
    if (operators.empty() || int(operators.size()) != a.count() - 2)
        fail(IllegalArgument, QStringLiteral("illegal argument for function"));
    Operand value = read(a, 1);
    Result result;
    for (size_t k = 0; k < operators.size(); ++k) {
        const Operand next = read(a, int(k) + 2);
        switch (operators[k]) {
        case '+': result = add(value, next); break;
        case '-': result = subtract(value, next); break;
        case '*': result = multiply(value, next); break;
        case '/': result = divide(value, next); break;
        default: fail(IllegalArgument, QStringLiteral("illegal argument for function"));
        }
        if (k + 1 < operators.size())
            value = operandOf(result);
    }
    return result;
}

const FunctionDef definitions[] = {
    {"ORA_ADD", 2, 2, binary<add>},
    {"ORA_SUB", 2, 2, binary<subtract>},
    {"ORA_MUL", 2, 2, binary<multiply>},
    {"ORA_DIV", 2, 2, binary<divide>},
    {"ORA_ARITH", 3, -1, chain},
};

// --- SUM and AVG ---------------------------------------------------------------

struct Total {
    bool started;
    bool inexact;  // the exact total outgrew 38 digits
    ExactNumber exact;
    long double approximate;
    qint64 count;
};

// SQLite's aggregate memory is aligned for 8 bytes, a 128-bit mantissa wants
// 16: the total sits at the first suitable address inside a larger block.
Total* totalOf(sqlite3_context* context, bool create)
{
    const int bytes = int(sizeof(Total) + alignof(Total));
    auto* block = static_cast<char*>(sqlite3_aggregate_context(context, create ? bytes : 0));
    if (!block)
        return nullptr;
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    auto* total = reinterpret_cast<Total*>(block + (alignof(Total) - address % alignof(Total)) % alignof(Total));
    if (!total->started)
        new (total) Total{true, false, ExactNumber(), 0, 0};
    return total;
}

// The value as a number, or nullopt for NULL; Oracle's errors for a text that
// is no number and for a date.
std::optional<ExactNumber> summand(sqlite3_context* context, sqlite3_value* value)
{
    if (const auto number = ExactNumber::fromValue(value))
        return number;
    sqlite3_value* values[] = {value};
    const Args args(context, 1, values);
    if (args.isNull(0))
        return std::nullopt;
    if (args.isDate(0))
        fail(InconsistentDatatypes, QStringLiteral("inconsistent datatypes: expected NUMBER got DATE"));
    return ExactNumber::fromDouble(*args.number(0));
}

void accumulate(sqlite3_context* context, sqlite3_value* value, bool remove)
{
    auto number = summand(context, value);
    if (!number)
        return;
    Total* total = totalOf(context, true);
    if (!total)
        return sqlite3_result_error_nomem(context);
    if (remove)
        number = number->negated();
    total->count += remove ? -1 : 1;
    if (!total->inexact) {
        if (const auto next = total->exact.plus(*number)) {
            total->exact = *next;
            return;
        }
        total->inexact = true;
        total->approximate = total->exact.toDouble();
    }
    total->approximate += number->toDouble();
}

template <bool remove>
void step(sqlite3_context* context, int, sqlite3_value** values)
{
    try {
        accumulate(context, values[0], remove);
    } catch (const FunctionError& error) {
        sqlite3_result_error(context, error.text.constData(), int(error.text.size()));
    }
}

void setNumber(sqlite3_context* context, const Result& result)
{
    if (const auto* integer = std::get_if<qint64>(&result))
        sqlite3_result_int64(context, *integer);
    else
        sqlite3_result_double(context, std::get<double>(result));
}

template <bool average>
void value(sqlite3_context* context)
{
    const Total* total = totalOf(context, false);
    if (!total || total->count == 0)
        return sqlite3_result_null(context);
    if (total->inexact) {
        const long double result = average ? total->approximate / total->count : total->approximate;
        return sqlite3_result_double(context, double(result));
    }
    if (!average)
        return setNumber(context, numberResult(total->exact));
    const auto mean = total->exact.dividedBy(ExactNumber::fromInteger(total->count));
    setNumber(context, numberResult(*mean));
}

}  // namespace

std::span<const FunctionDef> arithmeticFunctions()
{
    return definitions;
}

void registerExactAggregates(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    using Final = void (*)(sqlite3_context*);
    const struct {
        const char* name;
        Final final;
    } aggregates[] = {{"SUM", value<false>}, {"AVG", value<true>}};
    for (const auto& aggregate : aggregates) {
        if (sqlite3_create_window_function(db, aggregate.name, 1, flags, nullptr, step<false>, aggregate.final,
                                           aggregate.final, step<true>, nullptr) != SQLITE_OK)
            throw OracleError(ora::InternalError, QString::fromUtf8(sqlite3_errmsg(db)));
    }
}

}  // namespace norva::engine::functions
