/*
 * Runs Oracle-style SQL functions, registered by addOracleFunctions on a fresh in-memory SQLite
 * database for each test, and checks their results and exact Oracle error texts. select wraps an
 * expression in "SELECT", steps once and renders the first column as Oracle prints it: integers in
 * decimal, reals through formatNumber, text unchanged and NULL as an empty optional. A failure at
 * prepare or step leaves the connection's message in error. expectValues and expectErrors run
 * tables of cases through select and name the expression in each failure.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <string>

#include "norva/engine/Clock.h"
#include "norva/engine/Testing.h"
#include "norva/engine/Values.h"

using namespace norva::engine;

namespace {

// A single-value query's outcome as Oracle would show it: numbers in Oracle's
// text, NULL as nullopt, or the error text.
struct Outcome {
    std::optional<std::string> value;
    // Empty when prepare and step succeed; otherwise it holds the connection's message, which
    // carries the ORA text the function raised.
    std::string error;
};

class OracleFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        addOracleFunctions(db_);
    }
    void TearDown() override { sqlite3_close(db_); }

    void exec(const char* sql)
    {
        // An ASSERT inside a helper returns only from the helper, so a failed exec marks the test
        // failed while the test body goes on.
        ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    }

    Outcome select(const std::string& expression)
    {
        const std::string sql = "SELECT " + expression;
        sqlite3_stmt* statement = nullptr;
        Outcome outcome;
        // A failure here returns at once, since no statement exists to finalize.
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            outcome.error = sqlite3_errmsg(db_);
            return outcome;
        }
        // Anything other than a row, whether an error a function raised or no row at all, is
        // recorded with the connection's message.
        if (sqlite3_step(statement) != SQLITE_ROW) {
            outcome.error = sqlite3_errmsg(db_);
        } else {
            switch (sqlite3_column_type(statement, 0)) {
            case SQLITE_NULL: break;
            case SQLITE_INTEGER: outcome.value = std::to_string(sqlite3_column_int64(statement, 0)); break;
            // Reals go through formatNumber, so 0.5 reads ".5" and SQRT(2) reads
            // "1.4142135623731", as the number cases expect.
            case SQLITE_FLOAT: outcome.value = formatNumber(sqlite3_column_double(statement, 0)).toStdString(); break;
            default: outcome.value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            }
        }
        sqlite3_finalize(statement);
        return outcome;
    }

    struct Case {
        const char* expression;
        std::optional<const char*> expected;  // nullopt: SQL NULL
    };
    // An optional equals a string only when it holds that value, so a NULL result fails a case
    // that expects text. The error must also be empty.
    void expectValues(std::initializer_list<Case> cases)
    {
        for (const Case& c : cases) {
            const Outcome outcome = select(c.expression);
            EXPECT_EQ(outcome.error, "") << c.expression;
            if (c.expected)
                EXPECT_EQ(outcome.value, std::string(*c.expected)) << c.expression;
            else
                EXPECT_EQ(outcome.value, std::nullopt) << c.expression;
        }
    }

    struct ErrorCase {
        const char* expression;
        const char* error;
    };
    void expectErrors(std::initializer_list<ErrorCase> cases)
    {
        for (const ErrorCase& c : cases)
            EXPECT_EQ(select(c.expression).error, c.error) << c.expression;
    }

    sqlite3* db_ = nullptr;
};

// Lets case tables write null where SQL NULL is expected.
constexpr auto null = std::nullopt;

TEST_F(OracleFunctionsTest, NullHandlingAndDecode)
{
    // The empty string is NULL, as in Oracle, so NVL('', 'b') gives "b" and DECODE('', NULL, ...)
    // matches. DECODE treats NULL as equal to NULL and gives NULL when nothing matches and there
    // is no default. Against a numeric first search, 'x' has to be read as a number, which raises
    // ORA-01722.
    expectValues({
        {"NVL(NULL, 'b')", "b"},
        {"NVL('', 'b')", "b"},
        {"NVL('a', 'b')", "a"},
        {"NVL(NULL, '')", null},
        {"NVL2(NULL, 'x', 'y')", "y"},
        {"NVL2(0, 'x', 'y')", "x"},
        {"DECODE(1, 1, 'one', 2, 'two', 'other')", "one"},
        {"DECODE(2, 1, 'one', 2, 'two', 'other')", "two"},
        {"DECODE(3, 1, 'one', 2, 'two', 'other')", "other"},
        {"DECODE(3, 1, 'one', 2, 'two')", null},
        {"DECODE(NULL, 1, 'one', NULL, 'null', 'other')", "null"},
        {"DECODE('', NULL, 'empty is null')", "empty is null"},
        {"DECODE(1, NULL, 'null', 'not null')", "not null"},
        {"DECODE(2.0, 2, 'numeric')", "numeric"},
        // expr and the searches are read as the first search's type
        {"DECODE(1, '1.0', 'numeric', 'text')", "text"},
        {"DECODE('1.0', 1, 'numeric', 'text')", "numeric"},
        {"DECODE('1', '1.0', 'numeric', 'text')", "text"},
        {"DECODE('A', 'a', 'lower', 'A', 'upper')", "upper"},
        {"typeof(DECODE(5, 5, 10))", "integer"},
    });
    expectErrors({{"DECODE(1, 2)", "ORA-00938: not enough arguments for function"},
                  {"DECODE('x', 1, 'one', 'default')", "ORA-01722: invalid number"}});
}

TEST_F(OracleFunctionsTest, SubstrCountsCharactersFromEitherEnd)
{
    // Position 0 counts as 1, and a negative position counts from the end: -3 in 'ABCDE' starts at
    // C, so two characters give "CD". Fractions are truncated, so 2.9 and 1.9 give "B". Empty
    // results are NULL. Counting is by character, so 'São' yields "ã", and numbers are first
    // turned into Oracle's text, so 0.5 becomes ".5".
    expectValues({
        {"SUBSTR('ABCDE', 2, 3)", "BCD"},
        {"SUBSTR('ABCDE', 0, 2)", "AB"},
        {"SUBSTR('ABCDE', 3)", "CDE"},
        {"SUBSTR('ABCDE', -2)", "DE"},
        {"SUBSTR('ABCDE', -3, 2)", "CD"},
        {"SUBSTR('ABC', -5)", null},
        {"SUBSTR('ABC', 4)", null},
        {"SUBSTR('ABC', 1, 100)", "ABC"},
        {"SUBSTR('ABC', 2, 0)", null},
        {"SUBSTR('ABC', 2, -1)", null},
        {"SUBSTR('ABCDE', 2.9, 1.9)", "B"},
        {"SUBSTR('ABC', NULL)", null},
        {"SUBSTR('ABC', 1, NULL)", null},
        {"SUBSTR('', 1)", null},
        {"SUBSTR('São', 2, 1)", "ã"},
        {"SUBSTR(12345, 2, 3)", "234"},
        {"SUBSTR(0.5, 1, 2)", ".5"},
    });
    expectErrors({
        {"SUBSTR('ABC')", "ORA-00938: not enough arguments for function"},
        {"SUBSTR('ABC', 1, 1, 1)", "ORA-00939: too many arguments for function"},
        {"SUBSTR('ABC', 'x')", "ORA-01722: invalid number"},
    });
}

TEST_F(OracleFunctionsTest, InstrSearchesForwardOrBackward)
{
    expectValues({
        {"INSTR('CORPORATE FLOOR', 'OR')", "2"},
        {"INSTR('CORPORATE FLOOR', 'OR', 3, 2)", "14"},
        {"INSTR('CORPORATE FLOOR', 'OR', -3, 2)", "2"},
        {"INSTR('1.1.01.001', '.', -1)", "7"},
        {"INSTR('1.1.01.001', '.', -4)", "7"},  // a match may start at the start position
        {"INSTR('1.1.01.001', '.', -5)", "4"},
        {"INSTR('1.1.01.001', '.', -1, 2)", "4"},
        {"INSTR('1.1.01', '.', -3)", "4"},
        {"INSTR('abc', 'c', -1)", "3"},
        {"INSTR('abc', 'a', -4)", "0"},
        {"INSTR('AAA', 'AA', 1, 2)", "2"},
        {"INSTR('abc', 'x')", "0"},
        {"INSTR('abc', 'b', 0)", "0"},
        {"INSTR('abc', 'c', 5)", "0"},
        {"INSTR('São Paulo', 'o')", "3"},
        {"INSTR('abc', NULL)", null},
        {"INSTR(NULL, 'a')", null},
        {"INSTR('abc', 'a', NULL)", null},
    });
    expectErrors({
        {"INSTR('abc', 'a', 1, 0)", "ORA-01428: argument '0' is out of range"},
        {"INSTR('abc', 'a', 1, -2)", "ORA-01428: argument '-2' is out of range"},
    });
}

TEST_F(OracleFunctionsTest, CharacterFunctions)
{
    // Results that would be empty are NULL, for example when TRIM finds only blanks or LTRIM
    // removes every character. LPAD cuts a longer text, 'abc' to "ab", and repeats the pad from
    // its start, 'xy' giving "xyxya". GREATEST compares in the first argument's type: 2 and '10'
    // as numbers give "10", while '2' and '10' as text give "2". ORA_CONCAT skips NULL and writes
    // 5.0 as "5".
    expectValues({
        {"UPPER('ção')", "ÇÃO"},
        {"LOWER('ÇÃO')", "ção"},
        {"UPPER('')", null},
        {"INITCAP('hello WORLD-foo o''neil 3rd')", "Hello World-Foo O'Neil 3rd"},
        {"LENGTH('São')", "3"},
        {"LENGTH('')", null},
        {"LENGTH(12.5)", "4"},
        {"TRIM('  a b  ')", "a b"},
        {"TRIM('   ')", null},
        {"TRIM('xxaxx', 'x')", "a"},
        {"LTRIM('  a ')", "a "},
        {"RTRIM(' a  ')", " a"},
        {"LTRIM('xyxab', 'xy')", "ab"},
        {"RTRIM('abyxy', 'xy')", "ab"},
        {"LTRIM('abc', 'cba')", null},
        {"LTRIM('abc', NULL)", null},
        {"REPLACE('abcabc', 'b', 'X')", "aXcaXc"},
        {"REPLACE('abc', 'b')", "ac"},
        {"REPLACE('abc', 'b', NULL)", "ac"},
        {"REPLACE('abc', NULL, 'x')", "abc"},
        {"REPLACE('abc', 'abc')", null},
        {"LPAD('7', 3, '0')", "007"},
        {"LPAD('a', 3)", "  a"},
        {"LPAD('a', 5, 'xy')", "xyxya"},
        {"LPAD('abc', 2)", "ab"},
        {"LPAD('a', 0)", null},
        {"LPAD('a', 3, NULL)", null},
        {"RPAD('a', 4, '-')", "a---"},
        {"RPAD('abc', 2)", "ab"},
        {"CONCAT('a', NULL)", "a"},
        {"CONCAT(NULL, '')", null},
        {"CONCAT('a', 5)", "a5"},
        {"ORA_CONCAT('a', NULL, 5.0, 0.5, '-', '2024-03-05 00:00:00')", "a5.5-2024-03-05 00:00:00"},
        {"ORA_CONCAT(NULL, '')", null},
        {"GREATEST(1, 3, 2)", "3"},
        {"LEAST(1, 3, 2)", "1"},
        {"LEAST(1.5, 2)", "1.5"},
        {"GREATEST(2, '10')", "10"},
        {"GREATEST('2', '10')", "2"},
        {"GREATEST('apple', 'banana')", "banana"},
        {"GREATEST(1, NULL, 3)", null},
    });
    expectErrors({{"GREATEST(1, 'x')", "ORA-01722: invalid number"}});
}

TEST_F(OracleFunctionsTest, RegularExpressions)
{
    // Match-parameter letters apply in order, so 'ic' ends case-sensitive and counts 2. Matches
    // don't overlap, so 'aaaa' holds two 'aa'. In REGEXP_REPLACE, occurrence 2 changes only the
    // second 'a', while start 2 with no occurrence given changes every 'a' from there, giving
    // "abb". A NULL pattern leaves the text as it is.
    expectValues({
        {"REGEXP_COUNT('1.1.01.001', '\\.')", "3"},
        {"REGEXP_COUNT('aAa', 'a')", "2"},
        {"REGEXP_COUNT('aAa', 'a', 1, 'i')", "3"},
        {"REGEXP_COUNT('aAa', 'a', 1, 'ic')", "2"},
        {"REGEXP_COUNT('aaa', 'a', 2)", "2"},
        {"REGEXP_COUNT('aaaa', 'aa')", "2"},
        {"REGEXP_COUNT(NULL, 'a')", null},
        {"REGEXP_COUNT('a', NULL)", null},
        {"REGEXP_LIKE('abc', '^a')", "1"},
        {"REGEXP_LIKE('abc', '^A', 'i')", "1"},
        {"REGEXP_LIKE('abc', '^b')", "0"},
        {"REGEXP_REPLACE('a1b22c', '[0-9]+', '#')", "a#b#c"},
        {"REGEXP_REPLACE('a1b2', '[0-9]')", "ab"},
        {"REGEXP_REPLACE('John Smith', '(\\w+) (\\w+)', '\\2, \\1')", "Smith, John"},
        {"REGEXP_REPLACE('abc', NULL, 'x')", "abc"},
        {"REGEXP_REPLACE('aaa', 'a', 'b', 1, 2)", "aba"},
        {"REGEXP_REPLACE('aaa', 'a', 'b', 2)", "abb"},
        {"REGEXP_REPLACE('123', '[0-9]')", null},
        {"REGEXP_SUBSTR('1.22.333', '[0-9]+')", "1"},
        {"REGEXP_SUBSTR('1.22.333', '[0-9]+', 1, 3)", "333"},
        {"REGEXP_SUBSTR('ab-cd', '(\\w+)-(\\w+)', 1, 1, NULL, 2)", "cd"},
        {"REGEXP_SUBSTR('abc', 'x')", null},
    });
    expectErrors({
        {"REGEXP_COUNT('a', '(')", "ORA-12722: regular expression internal error"},
        {"REGEXP_LIKE('a', 'a', 'z')", "ORA-01760: illegal argument for function"},
        {"REGEXP_COUNT('a', 'a', 0)", "ORA-01428: argument '0' is out of range"},
    });
}

// The compiled pattern is kept between rows; a pattern that changes from row
// to row must still be honoured.
TEST_F(OracleFunctionsTest, RegularExpressionPatternsVaryingByRow)
{
    // Ordered by n, the rows hold two dots, three letters, no dot and one digit. If row 1's
    // compiled pattern were reused for row 2, that row would count 2 instead of 3.
    exec("CREATE TABLE t(n INTEGER, s TEXT, p TEXT);"
         "INSERT INTO t VALUES (1, 'a.b.c', '\\.'), (2, 'a.b.c', '[a-z]'), (3, 'xyz', '\\.'), (4, 'a1', '[0-9]')");
    const Outcome varying = select("group_concat(REGEXP_COUNT(s, p), ',') FROM (SELECT * FROM t ORDER BY n)");
    EXPECT_EQ(varying.value, "2,3,0,1");
    const Outcome constant = select("group_concat(REGEXP_COUNT(s, '[a-z]'), ',') FROM (SELECT * FROM t ORDER BY n)");
    EXPECT_EQ(constant.value, "3,3,3,1");
}

TEST_F(OracleFunctionsTest, NumericFunctions)
{
    // ROUND takes halves away from zero, so -0.5 gives -1. 2.675 rounds to 2.68 even though the
    // nearest double lies just below it, and FLOOR(0.57 * 100) likewise gives 57. ROUND without
    // digits yields an integer and with digits a real. MOD keeps the dividend's sign, so -11 by 4
    // gives -3, and a divisor of 0 returns the dividend.
    expectValues({
        {"ROUND(15.193, 1)", "15.2"},
        {"ROUND(15.193, -1)", "20"},
        {"ROUND(2.5)", "3"},
        {"ROUND(-2.5)", "-3"},
        {"ROUND(-0.5)", "-1"},
        {"ROUND(2.675, 2)", "2.68"},
        {"ROUND(1234567, -3)", "1235000"},
        {"ROUND(-1250, -2)", "-1300"},
        {"ROUND(0.4)", "0"},
        {"ROUND('2.5')", "3"},
        {"ROUND(NULL)", null},
        {"ROUND(1.5, NULL)", null},
        {"typeof(ROUND(2.4))", "integer"},
        {"typeof(ROUND(2.45, 1))", "real"},
        {"TRUNC(15.79)", "15"},
        {"TRUNC(-15.79)", "-15"},
        {"TRUNC(15.79, 1)", "15.7"},
        {"TRUNC(15.79, -1)", "10"},
        {"TRUNC(0.57, 2)", ".57"},
        {"TRUNC(123, -5)", "0"},
        {"FLOOR(2.5)", "2"},
        {"FLOOR(-2.5)", "-3"},
        {"FLOOR(0.57 * 100)", "57"},
        {"CEIL(2.1)", "3"},
        {"CEIL(-2.1)", "-2"},
        {"CEIL(5)", "5"},
        {"SIGN(-5)", "-1"},
        {"SIGN(0)", "0"},
        {"SIGN(2.5)", "1"},
        {"MOD(11, 4)", "3"},
        {"MOD(-11, 4)", "-3"},
        {"MOD(11, -4)", "3"},
        {"MOD(11, 0)", "11"},
        {"MOD(5.5, 1.1)", "0"},
        {"MOD(10.5, 3)", "1.5"},
        {"MOD(-7.5, 2)", "-1.5"},
        {"MOD(NULL, 2)", null},
        {"POWER(2, 10)", "1024"},
        {"POWER(1.1, 2)", "1.21"},
        {"POWER(4, 0.5)", "2"},
        {"POWER(-2, 3)", "-8"},
        {"SQRT(16)", "4"},
        {"SQRT(2)", "1.4142135623731"},
        {"TO_NUMBER('12.5')", "12.5"},
        {"TO_NUMBER(' -3 ')", "-3"},
        {"TO_NUMBER('1e3')", "1000"},
        {"typeof(TO_NUMBER('7'))", "integer"},
        {"TO_NUMBER('')", null},
    });
    expectErrors({
        {"ROUND('abc')", "ORA-01722: invalid number"},
        {"TO_NUMBER('12a')", "ORA-01722: invalid number"},
        {"SQRT(-1)", "ORA-01428: argument '-1' is out of range"},
        {"POWER(-8, 0.5)", "ORA-01428: argument '-8' is out of range"},
        {"POWER(10, 400)", "ORA-01426: numeric overflow"},
    });
}

TEST_F(OracleFunctionsTest, ToCharWithNumberFormats)
{
    // Each format keeps one leading place for the sign, blank when positive, so 1 in '00' gives "
    // 01". A value too wide fills that width with '#': 999.995 rounds to 1000.00, which doesn't
    // fit '999.99', so it becomes seven '#'. A '0' forces digits from its place on, so '9099'
    // turns 5 into "  005". FM drops the padding.
    expectValues({
        {"TO_CHAR(1, '00')", " 01"},
        {"TO_CHAR(7, '09')", " 07"},
        {"TO_CHAR(12, '00')", " 12"},
        {"TO_CHAR(123, '00')", "###"},
        {"TO_CHAR(-5, '00')", "-05"},
        {"TO_CHAR(5, '99')", "  5"},
        {"TO_CHAR(-5, '99')", " -5"},
        {"TO_CHAR(0, '99')", "  0"},
        {"TO_CHAR(1234.5, '9999.99')", " 1234.50"},
        {"TO_CHAR(1234.5, 'FM9999.99')", "1234.5"},
        {"TO_CHAR(3, 'FM00')", "03"},
        {"TO_CHAR(5, '9099')", "  005"},
        {"TO_CHAR(0.5, '90.99')", "  0.50"},
        {"TO_CHAR(-0.5, '99.9')", "  -.5"},
        {"TO_CHAR(0, '99.99')", "   .00"},
        {"TO_CHAR(0, 'FM99.99')", "0."},
        {"TO_CHAR(0.1, 'FM99.999')", ".1"},
        {"TO_CHAR(10, 'fm00000.000')", "00010.000"},
        {"TO_CHAR(2.675, 'FM9.99')", "2.68"},
        {"TO_CHAR(999.995, '999.99')", "#######"},
        {"TO_CHAR(1234567.891, '9G999G999D99')", " 1,234,567.89"},
        {"TO_CHAR(-1234.567, 'FM9,990.00')", "-1,234.57"},
        {"TO_CHAR(5, '9,999')", "     5"},
        {"TO_CHAR(1, '0,000')", " 0,001"},
        {"TO_CHAR('42', '000')", " 042"},
        {"TO_CHAR(1.5)", "1.5"},
        {"TO_CHAR(0.5)", ".5"},
        {"TO_CHAR('abc')", "abc"},
        {"TO_CHAR(NULL, '99')", null},
        {"TO_CHAR(5, NULL)", null},
    });
    expectErrors({
        {"TO_CHAR(5, '99X')", "ORA-01481: invalid number format model"},
        {"TO_CHAR(5, '9.9.9')", "ORA-01481: invalid number format model"},
        {"TO_CHAR(5, 'YYYY')", "ORA-01481: invalid number format model"},
        {"TO_CHAR('abc', '99')", "ORA-01722: invalid number"},
    });
}

TEST_F(OracleFunctionsTest, ToCharWithDateFormats)
{
    // 5 March 2024 was a Tuesday.
    const std::string date = "'2024-03-05 14:07:09'";
    // Builds TO_CHAR over the date text, which the function reads as a DATE.
    const auto toChar = [&](const char* format) { return "TO_CHAR(" + date + ", '" + format + "')"; };
    // The letter case of the format sets the case of the output, as Mon gives "Mar". MONTH and DAY
    // pad to nine characters, and D counts Tuesday as 3.
    const struct {
        const char* format;
        const char* text;
    } cases[] = {
        {"DD/MM/YYYY", "05/03/2024"},
        {"YYYY-MM-DD HH24:MI:SS", "2024-03-05 14:07:09"},
        {"DD-MON-YY", "05-MAR-24"},
        {"DD-Mon-RR", "05-Mar-24"},
        {"mon", "mar"},
        {"MONTH", "MARCH    "},
        {"FMMonth DD, YYYY", "March 5, 2024"},
        {"HH:MI AM", "02:07 PM"},
        {"HH12.MI am", "02.07 pm"},
        {"DY DAY D", "TUE TUESDAY   3"},
        {"FMDay", "Tuesday"},
        {"YYYY\"T\"HH24", "2024T14"},
        {"DDMMYYYY", "05032024"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(select(toChar(c.format)).value, c.text) << c.format;
    expectValues({
        {"TO_CHAR('2024-03-05 00:30:00', 'HH12 AM')", "12 AM"},
        {"TO_CHAR('2024-03-05 14:07:09')", "2024-03-05 14:07:09"},
    });
    expectErrors({{"TO_CHAR('2024-03-05 14:07:09', 'DD/XX')", "ORA-01821: date format not recognized"}});
}

TEST_F(OracleFunctionsTest, ToDateReadsTextsLikeOracle)
{
    // Reading is lenient: single-digit fields, missing seconds, other separators and a number as
    // input are all accepted. RR reads '24' as 2024 and '99' as 1999, while YYYY reads '24' as
    // year 24. Without a format, YYYY-MM-DD and DD/MM/YYYY are both read. A full date-time text
    // comes back whole even against a shorter format.
    expectValues({
        {"TO_DATE('05/03/2024', 'DD/MM/YYYY')", "2024-03-05 00:00:00"},
        {"TO_DATE('5/3/2024 14:07', 'DD/MM/YYYY HH24:MI:SS')", "2024-03-05 14:07:00"},
        {"TO_DATE('2024/03/05', 'YYYY-MM-DD')", "2024-03-05 00:00:00"},
        {"TO_DATE('20240305', 'YYYYMMDD')", "2024-03-05 00:00:00"},
        {"TO_DATE(20240305, 'YYYYMMDD')", "2024-03-05 00:00:00"},
        {"TO_DATE('05-MAR-2024', 'DD-MON-YYYY')", "2024-03-05 00:00:00"},
        {"TO_DATE('05-march-2024', 'DD-MONTH-YYYY')", "2024-03-05 00:00:00"},
        {"TO_DATE('Tuesday 05/03/2024', 'DAY DD/MM/YYYY')", "2024-03-05 00:00:00"},
        {"TO_DATE('02:07 PM 05/03/2024', 'HH:MI AM DD/MM/YYYY')", "2024-03-05 14:07:00"},
        {"TO_DATE('12:30 AM 01/01/2024', 'HH:MI AM DD/MM/YYYY')", "2024-01-01 00:30:00"},
        {"TO_DATE('05/03/24', 'DD/MM/RR')", "2024-03-05 00:00:00"},
        {"TO_DATE('05/03/99', 'DD/MM/RR')", "1999-03-05 00:00:00"},
        {"TO_DATE('05/03/2024', 'DD/MM/RR')", "2024-03-05 00:00:00"},
        {"TO_DATE('05/03/24', 'DD/MM/YY')", "2024-03-05 00:00:00"},
        {"TO_DATE('05/03/24', 'DD/MM/YYYY')", "0024-03-05 00:00:00"},
        {"TO_DATE('2024-03-05T10', 'YYYY-MM-DD\"T\"HH24')", "2024-03-05 10:00:00"},
        {"TO_DATE('2024-03-05')", "2024-03-05 00:00:00"},
        {"TO_DATE('05/03/2024')", "2024-03-05 00:00:00"},
        {"TO_DATE('2024-03-05 14:07:09')", "2024-03-05 14:07:09"},
        {"TO_DATE('2024-03-05 14:07:09', 'DD/MM/YYYY')", "2024-03-05 14:07:09"},
        {"TO_DATE('')", null},
        {"TO_DATE('05/03/2024', NULL)", null},
    });
    expectErrors({
        {"TO_DATE('31/02/2024', 'DD/MM/YYYY')", "ORA-01839: date not valid for month specified"},
        {"TO_DATE('32/01/2024', 'DD/MM/YYYY')", "ORA-01847: day of month must be between 1 and last day of month"},
        {"TO_DATE('05/13/2024', 'DD/MM/YYYY')", "ORA-01843: not a valid month"},
        {"TO_DATE('05-XYZ-2024', 'DD-MON-YYYY')", "ORA-01843: not a valid month"},
        {"TO_DATE('aa/03/2024', 'DD/MM/YYYY')",
         "ORA-01858: a non-numeric character was found where a numeric was expected"},
        {"TO_DATE('05/03/2024 25:00', 'DD/MM/YYYY HH24:MI')", "ORA-01850: hour must be between 0 and 23"},
        {"TO_DATE('13:00', 'HH:MI')", "ORA-01849: hour must be between 1 and 12"},
        {"TO_DATE('10:60', 'HH24:MI')", "ORA-01851: minutes must be between 0 and 59"},
        {"TO_DATE('05/03/2024xyz', 'DD/MM/YYYY')",
         "ORA-01830: date format picture ends before converting entire input string"},
        {"TO_DATE('2024-03-05X', 'YYYY-MM-DD\"T\"')", "ORA-01861: literal does not match format string"},
        {"TO_DATE('05/03/2024', 'DD/MM/YYYY QQ')", "ORA-01821: date format not recognized"},
        {"TO_DATE('0000-01-01')", "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
    });
}

TEST_F(OracleFunctionsTest, DateArithmetic)
{
    // TRUNC with 'Q' goes to the first day of the quarter, so August becomes July 1. ADD_MONTHS
    // truncates 1.9 to 1, clamps the result to the target month's last day, and maps a last day to
    // a last day, so 29 February plus one month is 31 March.
    expectValues({
        {"TRUNC('2024-03-05 14:07:09')", "2024-03-05 00:00:00"},
        {"TRUNC('2024-03-05 14:07:09', 'MM')", "2024-03-01 00:00:00"},
        {"TRUNC('2024-03-05 14:07:09', 'yyyy')", "2024-01-01 00:00:00"},
        {"TRUNC('2024-03-05 14:07:09', 'YEAR')", "2024-01-01 00:00:00"},
        {"TRUNC('2024-08-05 14:07:09', 'Q')", "2024-07-01 00:00:00"},
        {"TRUNC('2024-03-05 14:07:09', 'HH24')", "2024-03-05 14:00:00"},
        {"TRUNC('2024-03-05 14:07:09', 'MI')", "2024-03-05 14:07:00"},
        {"TRUNC('2024-03-05 14:07:09', NULL)", null},
        {"ADD_MONTHS('2024-01-31 10:00:00', 1)", "2024-02-29 10:00:00"},
        {"ADD_MONTHS('2024-02-29 00:00:00', 1)", "2024-03-31 00:00:00"},
        {"ADD_MONTHS('2024-03-30 00:00:00', -1)", "2024-02-29 00:00:00"},
        {"ADD_MONTHS('2024-01-15 00:00:00', -2)", "2023-11-15 00:00:00"},
        {"ADD_MONTHS('2024-01-15 00:00:00', 1.9)", "2024-02-15 00:00:00"},
        {"ADD_MONTHS('31/01/2024', 1)", "2024-02-29 00:00:00"},
        {"ADD_MONTHS(NULL, 1)", null},
        {"LAST_DAY('2023-02-10 08:00:00')", "2023-02-28 08:00:00"},
        {"LAST_DAY('2024-12-01 00:00:00')", "2024-12-31 00:00:00"},
    });
    expectErrors({
        {"TRUNC('2024-03-05 14:07:09', 'XX')", "ORA-01821: date format not recognized"},
        {"ADD_MONTHS(5, 1)", "ORA-00932: inconsistent datatypes: expected DATE got NUMBER"},
    });
}

TEST_F(OracleFunctionsTest, SysdateReadsTheServerClock)
{
    // The offset moves the server clock back one day. before is taken right away, so the two
    // readings differ by well under the 2 seconds allowed.
    setServerClockOffset(-86400);
    const auto before = QDateTime::currentDateTime().addSecs(-86400);
    const Outcome outcome = select("SYSDATE()");
    // The offset is reset before any ASSERT can return, so a failure doesn't leave the clock
    // shifted for later tests.
    setServerClockOffset(0);
    ASSERT_TRUE(outcome.value);
    const auto sysdate = parseDateText(QString::fromStdString(*outcome.value));
    ASSERT_TRUE(sysdate) << *outcome.value;
    EXPECT_LE(std::abs(sysdate->secsTo(before)), 2);
    EXPECT_EQ(select("SYSDATE(1)").error, "ORA-00939: too many arguments for function");
}

}  // namespace
