#pragma once

// What the Oracle built-in functions share: reading arguments the way Oracle
// converts implicitly, returning results in the engine's value conventions,
// and raising Oracle's errors.

#include <sqlite3.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <span>
#include <variant>

#include "norva/engine/Values.h"
#include "vocabulary/Decimal.h"

namespace norva::engine::functions {

// Oracle's codes for failures that only the built-in functions report.
inline constexpr int InconsistentDatatypes = 932;
inline constexpr int NotEnoughArguments = 938;
inline constexpr int TooManyArguments = 939;
inline constexpr int NumericOverflow = 1426;
inline constexpr int InvalidNumberFormatModel = 1481;
inline constexpr int IllegalArgument = 1760;
inline constexpr int DateFormatEndsEarly = 1830;
inline constexpr int DateNotValidForMonth = 1839;
inline constexpr int YearOutOfRange = 1841;
inline constexpr int NotValidDayOfWeek = 1846;
inline constexpr int DayOutOfRange = 1847;
inline constexpr int Hour12OutOfRange = 1849;
inline constexpr int Hour24OutOfRange = 1850;
inline constexpr int MinuteOutOfRange = 1851;
inline constexpr int SecondOutOfRange = 1852;
inline constexpr int MeridianRequired = 1855;
inline constexpr int NonNumericCharacter = 1858;
inline constexpr int RegexInternalError = 12722;

// A failure inside a function, carrying Oracle's whole "ORA-nnnnn: text"; the
// dispatcher hands it to SQLite, from where the engine raises it again.
struct FunctionError {
    QByteArray text;
};
[[noreturn]] void fail(int code, const QString& message);
// ORA-01428, which Oracle words with the offending value.
[[noreturn]] void failArgumentOutOfRange(const QString& value);

// The arguments of one call. Empty texts read as NULL, as in Oracle.
class Args {
public:
    Args(sqlite3_context* context, int count, sqlite3_value** values)
        : context_(context), count_(count), values_(values) {}

    sqlite3_context* context() const { return context_; }
    int count() const { return count_; }
    bool has(int i) const { return i < count_; }
    sqlite3_value* operator[](int i) const { return values_[i]; }

    bool isNull(int i) const;
    bool isInteger(int i) const { return sqlite3_value_type(values_[i]) == SQLITE_INTEGER; }
    bool isNumber(int i) const;  // INTEGER or REAL, not a numeric text
    bool isDate(int i) const;    // a text in the stored date form

    // A number becomes its implicit text, a date its stored text.
    std::optional<QString> text(int i) const;
    // nullopt for NULL; ORA-01722 for a text that is no number.
    std::optional<double> number(int i) const;
    // As number(), but nullopt instead of the error.
    std::optional<double> numberIfAny(int i) const;
    // Exact for integers; a double is read with 15 significant digits.
    std::optional<Decimal> decimal(int i) const;
    // Truncated toward zero and bounded, so position arithmetic cannot overflow.
    std::optional<qint64> integer(int i) const;
    // As integer(), with the value an omitted optional argument stands for.
    std::optional<qint64> integerOr(int i, qint64 omitted) const;
    // A stored date, or a text in one of TO_DATE's default forms; ORA-00932
    // for a number.
    std::optional<QDateTime> date(int i) const;

private:
    sqlite3_context* context_;
    int count_;
    sqlite3_value** values_;
};

// What a function returns: NULL, a number, a text (an empty one becomes NULL)
// or one of its arguments unchanged.
using Result = std::variant<std::monostate, qint64, double, QString, sqlite3_value*>;

// An INTEGER when the value is integral and fits, else a REAL; a double is
// first read with 15 significant digits, so that 1.1 * 1.1 gives 1.21.
Result numberResult(double value);
Result numberResult(const Decimal& value);

struct FunctionDef {
    const char* name;
    int minArgs;
    int maxArgs;  // -1: any number
    Result (*body)(const Args&);
    bool deterministic = true;
};

std::span<const FunctionDef> generalFunctions();
std::span<const FunctionDef> stringFunctions();
std::span<const FunctionDef> numberFunctions();
std::span<const FunctionDef> dateFunctions();
std::span<const FunctionDef> conversionFunctions();
std::span<const FunctionDef> regexFunctions();
std::span<const FunctionDef> columnFunctions();
std::span<const FunctionDef> arithmeticFunctions();
std::span<const FunctionDef> comparisonFunctions();
std::span<const FunctionDef> columnTypeFunctions();
std::span<const FunctionDef> checkFunctions();

// SUM and AVG on exact decimals, as window functions too.
void registerExactAggregates(sqlite3* db);
// ORA_ROWS, the values of a subquery's rows for comparisons with ANY and ALL.
void registerRowLists(sqlite3* db);
// ORA_SINGLE_ROW, the one value of a subquery that stands for a value.
void registerSingleRow(sqlite3* db);

// TRUNC on a date, which TRUNC on numbers hands over to.
Result truncDate(const Args& args);
// ROUND on a date, which ROUND on numbers hands over to.
Result roundDate(const Args& args);

}  // namespace norva::engine::functions
