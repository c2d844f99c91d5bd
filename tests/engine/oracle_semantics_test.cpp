// The engine's answers to the Oracle dialect the suite speaks, each checked
// against what Oracle documents for the same statement.
#include "EngineFixture.h"

#include <functional>

#include "norva/engine/Routines.h"

using namespace norva;
using namespace norva::test;
using namespace Qt::StringLiterals;

namespace {

// Registers the two package functions that the package-function cases and headings call. The
// function-local static is initialised exactly once, by the immediately invoked lambda, so every
// fixture can call this from SetUp without registering anything twice.
void registerTestRoutines()
{
    static const bool done = [] {
        // NORVA.PKG_TESTE.DOBRO reads its single argument as a double and doubles it. DOBRO(21)
        // gives 42.0, and the case expects the text "42".
        engine::Routines::addFunction(u"NORVA.PKG_TESTE.DOBRO"_s, 1, 1, [](engine::Connection&, const QVariantList& a) {
            return QVariant(a.at(0).toDouble() * 2);
        });
        // NORVA.PKG_TESTE.RESPOSTA reads no arguments and always returns 42. One case calls it
        // with no parentheses at all, and one uses it under an alias heading.
        engine::Routines::addFunction(u"NORVA.PKG_TESTE.RESPOSTA"_s, 0, 0,
                                      [](engine::Connection&, const QVariantList&) { return QVariant(42); });
        // The value itself is never used. It exists only so the static has an initialiser to run
        // once.
        return true;
    }();
    (void)done;
}

// Fixture shared by the dialect tables: it sets up a fresh engine and then a four-row PESSOA
// table. Most expected answers below are worked out from exactly these rows, so changing a value
// here changes many expectations.
class OracleSemantics : public EngineTest {
protected:
    void SetUp() override
    {
        // Because of the static guard in registerTestRoutines, calling this on every test
        // registers the functions only the first time.
        registerTestRoutines();
        EngineTest::SetUp();
        // VALOR is NUMBER(12,2) and NASCIMENTO is a DATE, so arithmetic on them follows decimal
        // and date rules. Across the four rows, VALOR totals 19.5, with one NULL.
        exec(u"CREATE TABLE NORVA_FIS.PESSOA (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(60), VALOR NUMBER(12,2),"
             " GRUPO VARCHAR2(10), NASCIMENTO DATE)"_s);
        // Ana is the only name starting with a capital A. Her date is the upper bound of the
        // BETWEEN-on-dates case.
        exec(u"INSERT INTO NORVA_FIS.PESSOA VALUES (1, 'Ana', 10, 'A', DATE '1990-05-01')"_s);
        // Row 2 has NULL VALOR and NULL NASCIMENTO, and a lower-case name. It is the row that the
        // NULL-ordering, NVL and LIKE cases turn on.
        exec(u"INSERT INTO NORVA_FIS.PESSOA VALUES (2, 'bruno', NULL, 'A', NULL)"_s);
        // The only row with a time of day, 13:45:00. TRUNC, the view and the date-plus-day cases
        // read that time back.
        exec(u"INSERT INTO NORVA_FIS.PESSOA VALUES (3, 'Carla', 2.5, 'B', TO_DATE('31/12/1985 13:45:00', 'DD/MM/YYYY HH24:MI:SS'))"_s);
        // A name with non-ASCII letters and a NULL GRUPO. SUBSTR(NOME, 2, 1) must give 'ç', which
        // counts characters rather than bytes, and GRUPO sorts last.
        exec(u"INSERT INTO NORVA_FIS.PESSOA VALUES (4, 'ação', 7, NULL, NULL)"_s);
    }
};

// One parameterised case. `what` labels the case in test output and in the failure message. `sql`
// is the statement. `expected` is the rendering: columns joined by '|', rows by ';', NULL as
// <null>, and no rows as an empty string.
struct Case {
    const char* what;
    const char16_t* sql;
    const char16_t* expected;
};

// Example for "NULLs sort last ascending": VALOR is 10, NULL, 2.5 and 7 for IDs 1 to 4, so
// ascending order with the NULL last gives 3;4;1;2. Example for the final case: REGEXP_COUNT gives
// 3. INSTR then starts at position 8 of the 10-character string and searches backwards, finding
// the dot at 7. SUBSTR(…, 1, 6) therefore gives 1.1.01.
const Case cases[] = {
    {"DUAL has one row", u"SELECT 'X' FROM DUAL", u"X"},
    {"DUAL in lower case", u"select dummy from dual", u"X"},
    {"SYSDATE is a date of today", u"SELECT COUNT(*) FROM DUAL WHERE SYSDATE > DATE '2020-01-01' AND TRUNC(SYSDATE) <= SYSDATE", u"1"},
    {"DECODE matches NULL with NULL", u"SELECT DECODE(NULL, NULL, 'sim', 'nao') FROM DUAL", u"sim"},
    {"DECODE picks the matching pair", u"SELECT DECODE(2, 1, 'um', 2, 'dois', 'outro') FROM DUAL", u"dois"},
    {"DECODE falls back to the default", u"SELECT DECODE(9, 1, 'um', 'outro') FROM DUAL", u"outro"},
    {"DECODE without default gives NULL", u"SELECT DECODE(9, 1, 'um') FROM DUAL", u"<null>"},
    {"DECODE with a column as default", u"SELECT ID FROM NORVA_FIS.PESSOA WHERE ID = DECODE(0, 0, ID, 3) ORDER BY ID", u"1;2;3;4"},
    {"NVL replaces NULL", u"SELECT NVL(VALOR, -1) FROM NORVA_FIS.PESSOA WHERE ID = 2", u"-1"},
    {"SUBSTR with a negative start counts from the end", u"SELECT SUBSTR('ABCDE', -2) FROM DUAL", u"DE"},
    {"SUBSTR with length 0 is NULL", u"SELECT NVL(SUBSTR('ABC', 1, 0), 'vazio') FROM DUAL", u"vazio"},
    {"SUBSTR counts characters", u"SELECT SUBSTR(NOME, 2, 1) FROM NORVA_FIS.PESSOA WHERE ID = 4", u"ç"},
    {"INSTR with a negative start searches backwards", u"SELECT INSTR('1.1.01.001', '.', -5) FROM DUAL", u"4"},
    {"INSTR not found", u"SELECT INSTR('ABC', 'Z') FROM DUAL", u"0"},
    {"REGEXP_COUNT of an escaped dot", u"SELECT REGEXP_COUNT('1.1.01.001', '\\.') FROM DUAL", u"3"},
    {"TO_CHAR keeps a blank for the sign", u"SELECT TO_CHAR(1, '00') FROM DUAL", u" 01"},
    {"TO_CHAR fills an overflow with #", u"SELECT TO_CHAR(123, '00') FROM DUAL", u"###"},
    {"TO_CHAR inside a concatenation", u"SELECT '(' || TO_CHAR(7, '09') || ') X' FROM DUAL", u"( 07) X"},
    {"TRUNC of a date drops the time", u"SELECT TRUNC(NASCIMENTO) FROM NORVA_FIS.PESSOA WHERE ID = 3", u"1985-12-31 00:00:00"},
    {"a stored date comes back as a date", u"SELECT NASCIMENTO FROM NORVA_FIS.PESSOA WHERE ID = 3", u"1985-12-31 13:45:00"},
    {"UPPER and LOWER know accented letters", u"SELECT UPPER(NOME), LOWER(UPPER(NOME)) FROM NORVA_FIS.PESSOA WHERE ID = 4", u"AÇÃO|ação"},
    {"the empty string is NULL", u"SELECT COUNT(*) FROM DUAL WHERE '' IS NULL", u"1"},
    {"nothing equals the empty string", u"SELECT COUNT(*) FROM NORVA_FIS.PESSOA WHERE NOME <> ''", u"0"},
    {"|| treats NULL as empty", u"SELECT 'a' || NULL || 'b' FROM DUAL", u"ab"},
    {"|| of nothing but NULLs is NULL", u"SELECT NULL || '' FROM DUAL", u"<null>"},
    {"|| writes numbers as Oracle does", u"SELECT 'v' || 2.5 || 'x' || 5 || '/' || 0.5 FROM DUAL", u"v2.5x5/.5"},
    {"|| binds looser than arithmetic", u"SELECT 1 + 2 || 3 * 2 FROM DUAL", u"36"},
    {"|| inside function arguments", u"SELECT LENGTH('ab' || NOME) FROM NORVA_FIS.PESSOA WHERE ID = 1", u"5"},
    {"|| with a CASE operand", u"SELECT 'x' || CASE WHEN ID > 1 THEN 'y' ELSE 'z' END || '!' FROM NORVA_FIS.PESSOA WHERE ID = 1", u"xz!"},
    {"LIKE is case-sensitive", u"SELECT ID FROM NORVA_FIS.PESSOA WHERE NOME LIKE 'a%'", u"4"},
    {"NULLs sort last ascending", u"SELECT ID FROM NORVA_FIS.PESSOA ORDER BY VALOR", u"3;4;1;2"},
    {"NULLs sort first descending", u"SELECT ID FROM NORVA_FIS.PESSOA ORDER BY VALOR DESC, ID", u"2;1;4;3"},
    {"NULLs sort last for text too", u"SELECT ID FROM NORVA_FIS.PESSOA ORDER BY GRUPO, ID", u"1;2;3;4"},
    {"explicit NULLS FIRST is kept", u"SELECT ID FROM NORVA_FIS.PESSOA ORDER BY VALOR NULLS FIRST", u"2;3;4;1"},
    {"ROWNUM = 1 keeps one row", u"SELECT COUNT(*) FROM (SELECT ID FROM NORVA_FIS.PESSOA WHERE ROWNUM = 1)", u"1"},
    {"ROWNUM after an inner ORDER BY", u"SELECT ID FROM (SELECT ID FROM NORVA_FIS.PESSOA ORDER BY ID DESC) WHERE ROWNUM = 1", u"4"},
    {"ROWNUM applies before the ORDER BY of its block", u"SELECT ID FROM (SELECT ID FROM NORVA_FIS.PESSOA ORDER BY ID) WHERE ROWNUM <= 2 ORDER BY ID DESC", u"2;1"},
    {"ROWNUM = 2 finds nothing", u"SELECT ID FROM NORVA_FIS.PESSOA WHERE ROWNUM = 2", u""},
    {"ROWNUM over a UNION ALL", u"SELECT X FROM (SELECT 5 X FROM DUAL UNION ALL SELECT 6 FROM DUAL) WHERE ROWNUM = 1", u"5"},
    {"COUNT over a partition", u"SELECT ID, COUNT(ID) OVER (PARTITION BY GRUPO) N FROM NORVA_FIS.PESSOA ORDER BY ID", u"1|2;2|2;3|1;4|1"},
    {"SUM over everything", u"SELECT DISTINCT SUM(ID)OVER() T FROM NORVA_FIS.PESSOA", u"10"},
    {"schema names ignore case", u"select count(*) from Norva_Fis.Pessoa p where p.id > 0", u"4"},
    {"comments of both kinds", u"select /*6033*/ id -- the key\n from norva_fis.pessoa where id = 3 /* end */", u"3"},
    {"a package function with arguments", u"SELECT NORVA.PKG_TESTE.DOBRO(21) FROM DUAL", u"42"},
    {"a package function without parentheses", u"SELECT norva.pkg_teste.resposta r FROM dual", u"42"},
    {"MINUS", u"SELECT ID FROM NORVA_FIS.PESSOA MINUS SELECT ID FROM NORVA_FIS.PESSOA WHERE ID > 1", u"1"},
    {"UNION ALL with fixed rows and NULL ordering",
     u"SELECT * FROM (SELECT NOME, 0 ORDENAR FROM NORVA_FIS.PESSOA WHERE ID < 3 UNION ALL "
     u"SELECT '<Todas>', 1 FROM DUAL) ORDER BY ORDENAR, NOME",
     u"Ana|0;bruno|0;<Todas>|1"},
    {"NOT IN with a list", u"SELECT ID FROM NORVA_FIS.PESSOA WHERE ID NOT IN (1, 2, 3)", u"4"},
    {"BETWEEN on dates", u"SELECT ID FROM NORVA_FIS.PESSOA WHERE NASCIMENTO BETWEEN DATE '1985-01-01' AND DATE '1990-05-01'  ORDER BY 1", u"1;3"},
    {"regexp_count and instr compose", u"select nvl(substr('1.1.01.001',1,(instr('1.1.01.001','.',-(REGEXP_COUNT('1.1.01.001', '\\.'))))-1),'1.1.01.001') from dual", u"1.1.01"},
};

// googletest finds this overload by argument-dependent lookup in the same namespace. Parameter
// values are then shown by their label instead of as raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.what;
}

// One fixture type and one test body serve every Case table. Each table gets its own
// INSTANTIATE_TEST_SUITE_P with a different prefix.
class OracleSemanticsCases : public OracleSemantics, public ::testing::WithParamInterface<Case> {};

TEST_P(OracleSemanticsCases, GivesOraclesAnswer)
{
    // GetParam returns a reference into the static table, so the case outlives the test.
    const Case& c = GetParam();
    // The SQL and expected text are widened from UTF-16 literals. Streaming `what` names the
    // failing case even when the test name shows only an index.
    EXPECT_EQ(query(QString::fromUtf16(c.sql)), QString::fromUtf16(c.expected)) << c.what;
}

// The prefix only has to be unique per test suite. Here, LongExpressions and ColumnHeadings reuse
// "Dialect" without clashing.
INSTANTIATE_TEST_SUITE_P(Dialect, OracleSemanticsCases, ::testing::ValuesIn(cases));

// Arithmetic operators: NUMBER is decimal, so a quotient is exact and not an
// integer division, and sums of amounts keep their cents.
const Case numberArithmetic[] = {
    {"division is not integer division", u"select 7/2, -7/2, 10/4*2 from dual", u"3.5|-3.5|5"},
    {"a quotient in a concatenation", u"select 'x'||(1/4) from dual", u"x.25"},
    {"a quotient of two aggregates", u"SELECT SUM(VALOR)/COUNT(*) FROM NORVA_FIS.PESSOA", u"4.875"},
    {"AVG ignores NULLs and keeps the fraction", u"SELECT AVG(VALOR), AVG(ID) FROM NORVA_FIS.PESSOA", u"6.5|2.5"},
    {"decimal fractions add exactly", u"select 0.1 + 0.2, 1.1 * 1.1, 0.3 - 0.1 from dual", u".3|1.21|.2"},
    {"* and / before + and -", u"select 2 + 3 * 4, (2 + 3) * 4, 2 * 3 + 4 * 5 - 6 / 3 from dual", u"14|20|24"},
    {"operators of one level from the left", u"select 10 - 2 - 3, 100 / 10 / 5, 8 / 4 * 2 from dual", u"5|2|4"},
    {"unary signs", u"select -2 * -3, - (1 + 1), 5 - -1 from dual", u"6|-2|6"},
    {"integers stay exact beyond a double", u"select 9007199254740993 + 0, 3037000499 * 3037000499 from dual",
     u"9007199254740993|9223372030926249001"},
    {"arithmetic inside functions and CASE",
     u"SELECT NVL(VALOR, 0) * 2, CASE WHEN ID / 2 > 1 THEN ID / 2 ELSE 0 END FROM NORVA_FIS.PESSOA WHERE ID = 3",
     u"5|1.5"},
    {"arithmetic in WHERE and ORDER BY", u"SELECT ID FROM NORVA_FIS.PESSOA WHERE VALOR / 2 > 1 ORDER BY VALOR * -1", u"1;4;3"},
    {"an expression inside SUM", u"SELECT SUM(VALOR + 0.01) FROM NORVA_FIS.PESSOA", u"19.53"},
    {"NULL in arithmetic is NULL", u"SELECT VALOR + 1 FROM NORVA_FIS.PESSOA WHERE ID = 2", u"<null>"},
    {"SUM as a window keeps cents", u"SELECT ID, SUM(VALOR) OVER (ORDER BY ID) FROM NORVA_FIS.PESSOA ORDER BY ID",
     u"1|10;2|10;3|12.5;4|19.5"},
    {"SUM over a moving frame", u"SELECT SUM(VALOR) OVER (ORDER BY ID ROWS BETWEEN 1 PRECEDING AND CURRENT ROW), "
                                u"AVG(ID) OVER (ORDER BY ID ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM NORVA_FIS.PESSOA ORDER BY ID",
     u"10|1;10|1.5;2.5|2.5;9.5|3.5"},
    {"SUM and AVG of nothing are NULL", u"SELECT SUM(VALOR), AVG(VALOR), SUM(DISTINCT ID) FROM NORVA_FIS.PESSOA WHERE ID > 9",
     u"<null>|<null>|<null>"},
};

// Example: SUM(VALOR)/COUNT(*) is 19.5/4 = 4.875, because COUNT(*) counts the NULL row. AVG(VALOR)
// is 19.5/3 = 6.5, because AVG skips it. In the moving frame, row 3 sums NULL and 2.5 to 2.5, and
// row 4 sums 2.5 and 7 to 9.5. 9007199254740993 is 2^53 + 1, which a double cannot hold.
// 3037000499 squared stays just under 2^63 − 1.
INSTANTIATE_TEST_SUITE_P(Numbers, OracleSemanticsCases, ::testing::ValuesIn(numberArithmetic));

// Long chains of operators and deeply grouped expressions, as generated
// statements write them: each means what Oracle computes, however long.
struct LongExpressionCase {
    // Label printed by PrintTo.
    const char* what;
    // Builds the statement text when the test body calls it, not when the static table is
    // initialised.
    std::function<QString()> expression;
    // Expected rendering of the single value, in the same format as Case.
    QString expected;
};

// `times` copies of `part` after `head`.
QString repeated(const QString& head, const QString& part, int times)
{
    // A count of zero or less leaves `head` unchanged. An empty head, as in repeated({}, …), gives
    // just the copies. Example: repeated("1", " + 1", 2) is "1 + 1 + 1".
    QString text = head;
    // Each copy appends at the end, so the result is one flat chain with no grouping.
    for (int k = 0; k < times; ++k)
        text += part;
    return text;
}

// `head` inside `depth` groups, each adding `part`.
QString nested(const QString& head, const QString& part, int depth)
{
    // Each pass wraps everything built so far. nested("1", " + 1", 2) is "((1 + 1) + 1)", and a
    // depth of zero returns `head`.
    QString text = head;
    for (int k = 0; k < depth; ++k)
        text = u'(' + text + part + u')';
    return text;
}

// Worked values: each " - 1 + 2 * 3 / 3" adds 1, so 150 copies give 1150. Sixty days after
// 2024-01-01 covers January's 31 days and the leap February's 29, landing on March 1. (2 + 3) * 4
// is 20; minus 6/3 gives 18; and "- -(1 - 2)" subtracts 1, giving 17. One 'ab' plus 999 more makes
// 1000 texts of length 2.
const LongExpressionCase longExpressions[] = {
    {"a sum of a thousand terms", [] { return repeated(u"1"_s, u" + 1"_s, 1000); }, u"1001"_s},
    {"every operator mixed over several hundred terms",
     [] { return repeated(u"1000"_s, u" - 1 + 2 * 3 / 3"_s, 150); }, u"1150"_s},
    {"cents added three hundred times stay exact", [] { return repeated(u"0"_s, u" + 0.1"_s, 300); }, u"30"_s},
    {"a long chain from the left, not grouped from the right",
     [] { return repeated(u"1000"_s, u" - 1"_s, 200); }, u"800"_s},
    {"a date moved day by day", [] { return repeated(u"date '2024-01-01'"_s, u" + 1"_s, 60); },
     u"2024-03-01 00:00:00"_s},
    {"NULL deep in a chain", [] { return repeated(u"1"_s, u" + 1"_s, 150) + u" + NULL"_s + repeated({}, u" * 2"_s, 150); },
     u"<null>"_s},
    {"thirty groups nested", [] { return nested(u"1"_s, u" + 1"_s, 30); }, u"31"_s},
    {"fifteen groups nested around products", [] { return nested(u"2"_s, u" * 1 - 0"_s, 15); }, u"2"_s},
    {"a group keeps what it groups", [] { return u"(2 + 3) * 4 - (10 - 4) / (1 + 2) - -(1 - 2)"_s; }, u"17"_s},
    {"a subquery as an operand keeps its parentheses",
     [] { return u"(SELECT 2 FROM DUAL) * (SELECT 3 FROM DUAL) + (SELECT 1 FROM DUAL)"_s; }, u"7"_s},
    {"a thousand texts concatenated",
     [] { return u"LENGTH("_s + repeated(u"'ab'"_s, u" || 'ab'"_s, 999) + u")"_s; }, u"2000"_s},
    {"a long concatenation of NULLs is NULL", [] { return repeated(u"NULL"_s, u" || NULL"_s, 250); }, u"<null>"_s},
};

// Prints the label, since the std::function inside the case has no readable form.
void PrintTo(const LongExpressionCase& c, std::ostream* os)
{
    *os << c.what;
}

class LongExpressions : public OracleSemantics, public ::testing::WithParamInterface<LongExpressionCase> {};

TEST_P(LongExpressions, GiveOraclesAnswer)
{
    // Each case is evaluated as a one-row query against DUAL.
    EXPECT_EQ(query(u"SELECT "_s + GetParam().expression() + u" FROM DUAL"_s), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Dialect, LongExpressions, ::testing::ValuesIn(longExpressions));

// The divisor 0 binds only to the last "1" before it, because / binds tighter than + and −, so the
// error comes from 1/0 in the middle of 400 terms. The second statement adds a date to a date only
// after ten number additions.
TEST_F(OracleSemantics, AnErrorDeepInALongChainIsOraclesError)
{
    EXPECT_EQ(failure(u"SELECT "_s + repeated(u"1"_s, u" + 1"_s, 200) + u" / 0"_s + repeated({}, u" - 1"_s, 200) +
                      u" FROM DUAL"_s),
              u"ORA-01476: divisor is equal to zero"_s);
    EXPECT_EQ(failure(u"SELECT "_s + repeated(u"date '2024-01-01'"_s, u" + 1"_s, 10) + u" + date '2024-01-01'"_s +
                      u" FROM DUAL"_s),
              u"ORA-00975: date + date not allowed"_s);
}

// Datetime arithmetic: a DATE plus or minus a number of days (fractions are
// hours, minutes, seconds) is a DATE; a DATE minus a DATE is days.
const Case dateArithmetic[] = {
    {"a date plus a day", u"select date '2024-01-31' + 1 from dual", u"2024-02-01 00:00:00"},
    {"a number plus a date", u"select 1 + date '2024-02-28' from dual", u"2024-02-29 00:00:00"},
    {"an hour is 1/24", u"select date '2024-01-31' + 1/24 from dual", u"2024-01-31 01:00:00"},
    {"the last second of a day", u"select trunc(date '2024-03-10') + 1 - 1/86400 from dual", u"2024-03-10 23:59:59"},
    {"half a day back", u"select date '2024-01-01' - 0.5 from dual", u"2023-12-31 12:00:00"},
    {"a date minus a date is days", u"select date '2024-01-07' - date '2024-01-01' from dual", u"6"},
    {"fractions of a day between dates",
     u"select to_date('2024-01-01 18:00:00', 'YYYY-MM-DD HH24:MI:SS') - date '2024-01-01' from dual", u".75"},
    {"across a leap year", u"select date '2025-01-01' - date '2024-01-01' from dual", u"366"},
    {"a column plus days compared with a date",
     u"SELECT ID FROM NORVA_FIS.PESSOA WHERE NASCIMENTO + 365 > DATE '1991-01-01'", u"1"},
    {"BETWEEN computed dates",
     u"select count(*) from dual where date '2024-02-01' between date '2024-01-31' + 1 and date '2024-01-31' + 2", u"1"},
    {"SYSDATE minus a day is earlier", u"select count(*) from dual where sysdate - 1 < sysdate and sysdate - sysdate = 0", u"1"},
    {"a date plus a day in the select list of a view",
     u"SELECT D FROM (SELECT NASCIMENTO + 1 D FROM NORVA_FIS.PESSOA WHERE ID = 3)", u"1986-01-01 13:45:00"},
};

// Worked values: 1/86400 is one second, so the day's start plus 1 minus that gives 23:59:59. 18:00
// is 0.75 of a day. 2024 is a leap year, giving 366 days. Only row 1's 1990-05-01 moves past
// 1991-01-01 when 365 days are added. Row 3 stays in 1986, and the NULL dates never pass.
INSTANTIATE_TEST_SUITE_P(Dates, OracleSemanticsCases, ::testing::ValuesIn(dateArithmetic));

// Data type comparison rules and implicit conversion: a text meeting a number
// becomes a NUMBER, a text meeting a date a DATE, two text literals compare
// blank-padded.
const Case conversions[] = {
    {"a number greater than a text", u"select count(*) from dual where 10 > '9'", u"1"},
    {"a number equal to a text with decimals", u"select count(*) from dual where 1 = '1.0'", u"1"},
    {"two text literals compare blank-padded", u"select count(*) from dual where 'abc' = 'abc  '", u"1"},
    {"two text literals compare as texts", u"select count(*) from dual where '10' < '9'", u"1"},
    {"a text in arithmetic", u"select '1' + 1, '2.5' * 2, 10 / ' 4 ' from dual", u"2|5|2.5"},
    {"a filter on a computed column",
     u"SELECT * FROM (SELECT ID, ID + 0 \"ID_FILIAL\" FROM NORVA_FIS.PESSOA) WHERE \"ID_FILIAL\" = '2'", u"2|2"},
    {"a range filter on a column of a subquery",
     u"SELECT ID FROM (SELECT ID FROM NORVA_FIS.PESSOA) T WHERE T.ID > '2' ORDER BY 1", u"3;4"},
    {"a filter on a text column of a subquery stays textual",
     u"SELECT ID FROM (SELECT ID, NOME FROM NORVA_FIS.PESSOA) WHERE \"NOME\" <> 'Ana' ORDER BY 1", u"2;3;4"},
    {"a computed number against a text", u"SELECT ID FROM NORVA_FIS.PESSOA WHERE NVL(VALOR, 0) > '5' ORDER BY 1", u"1;4"},
    {"a date column against a date text",
     u"SELECT ID FROM (SELECT ID, NASCIMENTO FROM NORVA_FIS.PESSOA) WHERE NASCIMENTO = '1990-05-01'", u"1"},
    {"a text column of a table against a text", u"SELECT ID FROM NORVA_FIS.PESSOA WHERE GRUPO = 'B'", u"3"},
    {"a number column of a table against a text", u"SELECT ID FROM NORVA_FIS.PESSOA WHERE ID = '3'", u"3"},
};

// Worked values: '10' < '9' holds as text because '1' sorts before '9'. ' 4 ' converts despite its
// blanks, so 10/' 4 ' is 2.5. NVL(VALOR, 0) gives 10, 0, 2.5 and 7, so only IDs 1 and 4 exceed 5.
INSTANTIATE_TEST_SUITE_P(Conversions, OracleSemanticsCases, ::testing::ValuesIn(conversions));

// ROWNUM numbers the rows as they pass the WHERE clause, before the block
// groups or sorts them; a condition only ever lets the first rows through.
const Case rownum[] = {
    {"COUNT of the first row", u"SELECT COUNT(*) FROM NORVA_FIS.PESSOA WHERE ROWNUM = 1", u"1"},
    {"COUNT of the first rows that pass", u"SELECT COUNT(*), MAX(P.ID) FROM NORVA_FIS.PESSOA P WHERE P.ID > 1 AND ROWNUM <= 2", u"2|3"},
    {"GROUP BY over the first rows",
     u"SELECT GRUPO, COUNT(*) FROM NORVA_FIS.PESSOA WHERE ROWNUM < 4 GROUP BY GRUPO ORDER BY GRUPO", u"A|2;B|1"},
    {"ROWNUM > 1 passes nothing", u"SELECT ID FROM NORVA_FIS.PESSOA WHERE ROWNUM > 1", u""},
    {"ROWNUM >= 1 passes everything", u"SELECT ID FROM NORVA_FIS.PESSOA WHERE ROWNUM >= 1 ORDER BY ID", u"1;2;3;4"},
    {"ROWNUM in the select list", u"SELECT ROWNUM, ID FROM (SELECT ID FROM NORVA_FIS.PESSOA ORDER BY ID DESC)",
     u"1|4;2|3;3|2;4|1"},
    {"ROWNUM counts only the rows that pass", u"SELECT ROWNUM, NOME FROM NORVA_FIS.PESSOA WHERE ID > 2 ORDER BY ID",
     u"1|Carla;2|ação"},
    {"ROWNUM in the list and in the condition",
     u"SELECT ROWNUM R, ID FROM (SELECT ID FROM NORVA_FIS.PESSOA ORDER BY ID DESC) WHERE ROWNUM <= 2", u"1|4;2|3"},
};

// Example for GROUP BY: ROWNUM < 4 keeps the first three rows to pass, and they group as A with 2
// rows and B with 1. The expected 2|3 in the second case holds only if IDs 2 and 3 are the first
// rows to pass P.ID > 1, which means the rows are read in ID order.
INSTANTIATE_TEST_SUITE_P(Rownum, OracleSemanticsCases, ::testing::ValuesIn(rownum));

// Worked values: TRANSLATE maps '.' to '/'. '-' has no counterpart in the third argument, so it is
// dropped, giving 1/1/019. From 1995-01-01 to 1995-02-02 is one month plus 1/31, which is
// 1.03225806 to eight places. Only GRUPO 'A' has a partner, so rows 3 and 4 keep a NULL DESCRICAO.
// b.id never equals a.id + 10, so COUNT(b.id) is 0 while COUNT(*) keeps all 4 outer rows.
const Case functionsAndJoins[] = {
    {"TRIM ... FROM", u"select trim(leading 'x' from 'xxaxx'), trim(trailing 'x' from 'xxaxx'), trim(both 'x' from 'xxaxx'), "
                      u"trim('x' from 'xxaxx'), trim(leading from '  a  ') || '|' from dual",
     u"axx|xxa|a|a|a  |"},
    {"TRIM ... FROM a column", u"SELECT TRIM(TRAILING 'a' FROM NOME) FROM NORVA_FIS.PESSOA WHERE ID = 3", u"Carl"},
    {"TRANSLATE replaces and drops", u"select translate('1.1.01-9', '.-', '/') from dual", u"1/1/019"},
    {"MONTHS_BETWEEN of the same day", u"select months_between(date '2024-03-15', date '2024-01-15'), "
                                       u"months_between(date '2024-01-01', date '2024-03-01') from dual", u"2|-2"},
    {"MONTHS_BETWEEN of two month ends", u"select months_between(date '2024-03-31', date '2024-02-29') from dual", u"1"},
    {"MONTHS_BETWEEN in 31sts", u"select round(months_between(date '1995-02-02', date '1995-01-01'), 8) from dual", u"1.03225806"},
    {"ROUND of a date to the year", u"select round(date '2000-10-27', 'YEAR'), round(date '2000-06-30', 'YYYY') from dual",
     u"2001-01-01 00:00:00|2000-01-01 00:00:00"},
    {"ROUND of a date to the month", u"select round(date '2024-01-16', 'MM'), round(date '2024-01-15', 'MONTH') from dual",
     u"2024-02-01 00:00:00|2024-01-01 00:00:00"},
    {"ROUND of a date to the day", u"select round(to_date('2024-01-15 12:00:00', 'YYYY-MM-DD HH24:MI:SS')), "
                                   u"round(to_date('2024-01-15 11:59:59', 'YYYY-MM-DD HH24:MI:SS')) from dual",
     u"2024-01-16 00:00:00|2024-01-15 00:00:00"},
    {"(+) keeps the rows without a partner",
     u"SELECT P.ID, G.DESCRICAO FROM NORVA_FIS.PESSOA P, (SELECT 'A' GRUPO, 'Grupo A' DESCRICAO FROM DUAL) G "
     u"WHERE P.GRUPO = G.GRUPO(+) ORDER BY P.ID",
     u"1|Grupo A;2|Grupo A;3|<null>;4|<null>"},
    {"(+) with conditions of both kinds",
     u"SELECT P.ID, G.DESCRICAO FROM NORVA_FIS.PESSOA P, (SELECT 'A' GRUPO, 'Grupo A' DESCRICAO FROM DUAL) G "
     u"WHERE G.GRUPO(+) = P.GRUPO AND G.DESCRICAO(+) LIKE 'X%' AND P.ID BETWEEN 2 AND 3 ORDER BY P.ID",
     u"2|<null>;3|<null>"},
    {"(+) on a computed condition",
     u"select count(*), count(b.id) from norva_fis.pessoa a, norva_fis.pessoa b where b.id(+) = a.id + 10", u"4|0"},
};

// Same fixture and test body as the other Case tables, under its own prefix.
INSTANTIATE_TEST_SUITE_P(FunctionsAndJoins, OracleSemanticsCases, ::testing::ValuesIn(functionsAndJoins));

// Worked values: MAX(NOME) over 'Ana' and 'bruno' is 'bruno', because lower-case letters compare
// after capitals. For ID < 3 the only group is A, where SUM(ID)/COUNT(*) is 3/2 = 1.5. The
// quoted-alias case returns the alias columns only when the quoted names match them exactly.
const Case groupingAndNames[] = {
    {"grouped columns by alias and by name",
     u"SELECT P.GRUPO, COUNT(*), MAX(NOME) FROM NORVA_FIS.PESSOA P WHERE GRUPO IS NOT NULL GROUP BY GRUPO ORDER BY 1",
     u"A|2|bruno;B|1|Carla"},
    {"a grouped expression", u"SELECT LOWER(GRUPO) G, COUNT(*) FROM NORVA_FIS.PESSOA GROUP BY LOWER(GRUPO) ORDER BY 1",
     u"a|2;b|1;<null>|1"},
    {"a grouped column inside an expression", u"SELECT GRUPO || '!', SUM(ID) / COUNT(*) FROM NORVA_FIS.PESSOA WHERE ID < 3 GROUP BY GRUPO",
     u"A!|1.5"},
    {"a quoted name in capitals is the plain name", u"SELECT \"ID\" FROM NORVA_FIS.PESSOA WHERE \"NOME\" = 'Ana'", u"1"},
    {"a quoted alias keeps its case",
     u"SELECT * FROM (SELECT ID \"Código\", NOME \"nome\" FROM NORVA_FIS.PESSOA) WHERE \"Código\" = 1 AND \"nome\" = 'Ana'",
     u"1|Ana"},
};

INSTANTIATE_TEST_SUITE_P(GroupingAndNames, OracleSemanticsCases, ::testing::ValuesIn(groupingAndNames));

// A statement paired with its expected column headings, joined by '|'.
struct HeadingCase {
    const char16_t* sql;
    const char16_t* names;
};

// As these expectations show, an unquoted name or alias comes back in capitals and a quoted one
// keeps its case. An unaliased expression becomes its text in capitals, with spaces dropped around
// parentheses and operators but kept between words. For example, "nvl(valor, 0)" becomes
// NVL(VALOR,0) and "id + 1" becomes ID+1.
const HeadingCase headings[] = {
    {u"select id, nome n, count(*) over () \"Total\" from norva_fis.pessoa where id = 1", u"ID|N|Total"},
    {u"SELECT SYSDATE \"Data\" FROM DUAL", u"Data"},
    {u"select 1 from dual", u"1"},
    {u"select count(*) from norva_fis.pessoa", u"COUNT(*)"},
    {u"select p.* from norva_fis.pessoa p where id = 1", u"ID|NOME|VALOR|GRUPO|NASCIMENTO"},
    {u"select nvl(valor, 0), id + 1 from norva_fis.pessoa where id = 1", u"NVL(VALOR,0)|ID+1"},
    {u"select count(i.id)qtde from norva_fis.pessoa i", u"QTDE"},
    {u"select norva.pkg_teste.resposta empresa from dual", u"EMPRESA"},
    {u"select * from (select id as \"Código\" from norva_fis.pessoa) where rownum = 1", u"Código"},
    // A subquery's heading is its own text, never with the headings of the
    // subqueries inside it.
    {u"select (select (select max(id) from norva_fis.pessoa) from dual) from dual",
     u"(SELECT(SELECT MAX(ID)FROM NORVA_FIS.PESSOA)FROM DUAL)"},
    {u"select rownum, id from norva_fis.pessoa", u"ROWNUM|ID"},
    {u"select 7/2, id * 2 dobro from norva_fis.pessoa", u"7/2|DOBRO"},
    {u"select id \"Id\", nome \"nome\" from norva_fis.pessoa", u"Id|nome"},
};

// simplified() collapses runs of whitespace, so a statement always prints as one line in the test
// name.
void PrintTo(const HeadingCase& c, std::ostream* os)
{
    *os << QString::fromUtf16(c.sql).simplified().toStdString();
}

// Parameterised over HeadingCase. It reuses the OracleSemantics setup, so the package function and
// the PESSOA table exist.
class ColumnHeadings : public OracleSemantics, public ::testing::WithParamInterface<HeadingCase> {};

TEST_P(ColumnHeadings, AreOraclesHeadings)
{
    // Builds a Statement on the fixture's connection directly, rather than going through query,
    // because the headings are read from the statement after it runs.
    engine::Statement statement(db_, QString::fromUtf16(GetParam().sql));
    statement.execute();
    // Headings are read only after execute, from the same statement object.
    EXPECT_EQ(columnNames(statement), QString::fromUtf16(GetParam().names));
}

INSTANTIATE_TEST_SUITE_P(Dialect, ColumnHeadings, ::testing::ValuesIn(headings));

// Amounts as the suite stores them, many times over: binary floating point
// would drift away from the cents.
TEST_F(OracleSemantics, SumsOfManyAmountsKeepTheirCents)
{
    // NUMBER(15,2) leaves 13 integer digits, enough for each amount. The total is never stored,
    // only computed.
    exec(u"CREATE TABLE NORVA_FIS.MOVIMENTO (VALOR NUMBER(15,2))"_s);
    // All 11000 inserts run inside one transaction on db_, which is committed before any of the
    // sums are read.
    db_->beginTransaction();
    // One prepared statement is reused for every row. Placeholder :valor is bound by position 0
    // before each execute.
    engine::Statement insert(db_, u"INSERT INTO NORVA_FIS.MOVIMENTO VALUES (:valor)"_s);
    for (int i = 0; i < 10000; ++i) {
        // 10000 × 123456789.01 is exactly 1234567890100, the total the first query expects.
        insert.bind(0, 123456789.01);
        insert.execute();
    }
    for (int i = 0; i < 1000; ++i) {
        // i % 3 cycles through 0, 1 and 2, binding the doubles 0, 0.07 and 0.14. Over 1000 rows
        // that is 334 zeros, 333 × 0.07 = 23.31 and 333 × 0.14 = 46.62.
        insert.bind(0, 0.07 * (i % 3));
        insert.execute();
    }
    db_->commit();
    EXPECT_EQ(query(u"SELECT SUM(VALOR) FROM NORVA_FIS.MOVIMENTO WHERE VALOR > 1"_s), u"1234567890100"_s);
    // All 1000 small rows, zeros included, are below 1. So the sum is 69.93 and the average is
    // 69.93/1000 = .06993.
    EXPECT_EQ(query(u"SELECT SUM(VALOR), AVG(VALOR) FROM NORVA_FIS.MOVIMENTO WHERE VALOR < 1"_s), u"69.93|.06993"_s);
    // Subtracting the large total leaves only the cents, which the answer keeps only if every
    // stored value was exact.
    EXPECT_EQ(query(u"SELECT SUM(VALOR) - 1234567890100 FROM NORVA_FIS.MOVIMENTO"_s), u"69.93"_s);
}

TEST_F(OracleSemantics, DeleteWithoutFrom)
{
    // DELETE with no FROM keyword. It removes IDs 3 and 4 and leaves 2 rows.
    exec(u"DELETE norva_fis.pessoa WHERE id > 2"_s);
    EXPECT_EQ(query(u"SELECT COUNT(*) FROM NORVA_FIS.PESSOA"_s), u"2"_s);
    // Without a WHERE clause, every remaining row goes.
    exec(u"delete NORVA_FIS.PESSOA"_s);
    EXPECT_EQ(query(u"SELECT COUNT(*) FROM NORVA_FIS.PESSOA"_s), u"0"_s);
}

TEST_F(OracleSemantics, PlaceholderNamedSeveralTimesTakesOneValue)
{
    // :CODIGO appears four times in three spellings of case. The second condition compares two of
    // those occurrences, so it holds only if they all receive the single bound value.
    const QString sql = u"SELECT ID FROM NORVA_FIS.PESSOA WHERE ID = DECODE(:CODIGO, 0, ID, :CODIGO) "
                        u"AND :codigo = :Codigo ORDER BY ID"_s;
    // The bind key is lower case and has no colon. DECODE(3, 0, ID, 3) is 3, so only ID 3 matches.
    EXPECT_EQ(query(sql, {{u"codigo"_s, 3.0}}), u"3"_s);
    // The key now carries the colon. A value of 0 makes DECODE return ID itself, so every row
    // matches.
    EXPECT_EQ(query(sql, {{u":CODIGO"_s, 0.0}}), u"1;2;3;4"_s);
}

TEST_F(OracleSemantics, ViewsComputeAsQueriesDo)
{
    // The view's columns are a quotient and a date plus one day, so they must give the same
    // results as the same expressions in a query.
    exec(u"CREATE VIEW NORVA_FIS.PESSOA_METADE AS SELECT ID, ID / 2 METADE, NASCIMENTO + 1 DIA_SEGUINTE "
         u"FROM NORVA_FIS.PESSOA"_s);
    // ID 3 gives 3/2 = 1.5, and its 1985-12-31 13:45 plus a day crosses into 1986 with the time
    // kept.
    EXPECT_EQ(query(u"SELECT METADE, DIA_SEGUINTE FROM NORVA_FIS.PESSOA_METADE WHERE ID = 3"_s),
              u"1.5|1986-01-01 13:45:00"_s);
}

TEST_F(OracleSemantics, RownumBoundByAPlaceholder)
{
    // The bound 2.0 arrives as a double. With the inner ORDER BY applied first, ROWNUM <= 2 keeps
    // 4 and 3.
    EXPECT_EQ(query(u"SELECT ID FROM (SELECT ID FROM NORVA_FIS.PESSOA ORDER BY ID DESC) WHERE ROWNUM <= :n"_s,
                    {{u"n"_s, 2.0}}),
              u"4;3"_s);
    // Here the binds are integers and given in a different order from their placeholders. ROWNUM <
    // 3 lets two rows through.
    EXPECT_EQ(query(u"SELECT COUNT(*) FROM NORVA_FIS.PESSOA WHERE ID > :minimo AND ROWNUM < :n"_s,
                    {{u"n"_s, 3}, {u"minimo"_s, 0}}),
              u"2"_s);
}

TEST_F(OracleSemantics, DigitPlaceholderNames)
{
    // Bind names may be digits, given with or without the colon. UPPER('ab') followed by the
    // number 7.0 renders as AB7.
    EXPECT_EQ(query(u"select upper(:1) || :2 m from dual"_s, {{u"1"_s, u"ab"_s}, {u":2"_s, 7.0}}), u"AB7"_s);
}

TEST_F(OracleSemantics, TypedBindsRoundTrip)
{
    // A null QString and an empty QVariant are both bound. Both must be stored as NULL, which the
    // NVL to '-' in the next query shows.
    exec(u"INSERT INTO NORVA_FIS.PESSOA VALUES (:id, :nome, :valor, :grupo, :data)"_s,
         {{u"id"_s, 10.0},
          {u"nome"_s, QString()},
          {u"valor"_s, 1.25},
          {u"grupo"_s, QVariant()},
          {u"data"_s, QDateTime(QDate(2026, 3, 1), QTime(23, 59, 58))}});
    // The QDateTime keeps its seconds, 23:59:58, and VALOR 1.25 fits NUMBER(12,2) unchanged.
    EXPECT_EQ(query(u"SELECT ID, NVL(NOME, '-'), VALOR, NVL(GRUPO, '-'), NASCIMENTO FROM NORVA_FIS.PESSOA WHERE ID = 10"_s),
              u"10|-|1.25|-|2026-03-01 23:59:58"_s);
    // A QDate lower bound and a 23:59:59 upper bound must enclose the stored 23:59:58 for row 10
    // to be returned.
    EXPECT_EQ(query(u"SELECT ID FROM NORVA_FIS.PESSOA WHERE NASCIMENTO BETWEEN :inicio AND :fim"_s,
                    {{u"inicio"_s, QDate(2026, 3, 1)}, {u"fim"_s, QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59))}}),
              u"10"_s);
}

TEST_F(OracleSemantics, InvalidDatesBindAsNull)
{
    // A default-constructed QDate or QDateTime is invalid, and each must arrive as NULL so that
    // NVL substitutes 'nulo'.
    EXPECT_EQ(query(u"SELECT NVL(:d, 'nulo'), NVL(:t, 'nulo') FROM DUAL"_s, {{u"d"_s, QDate()}, {u"t"_s, QDateTime()}}),
              u"nulo|nulo"_s);
}

TEST_F(OracleSemantics, MissingBindIsRefused)
{
    // No binds are supplied at all for :id.
    EXPECT_EQ(failure(u"SELECT ID FROM NORVA_FIS.PESSOA WHERE ID = :id"_s), u"ORA-01008: not all variables bound"_s);
}

// A statement and the full error text that failure is expected to return.
struct ErrorCase {
    const char16_t* sql;
    const char16_t* expected;
};

const ErrorCase errors[] = {
    {u"SELECT * FROM NORVA_FIS.NAO_EXISTE", u"ORA-00942: table or view does not exist"},
    {u"SELECT NAO_EXISTE FROM NORVA_FIS.PESSOA", u"ORA-00904: \"NAO_EXISTE\": invalid identifier"},
    // A double-quoted name is never taken for a string literal.
    {u"SELECT ID FROM NORVA_FIS.PESSOA ORDER BY \"NADA\"", u"ORA-00904: \"NADA\": invalid identifier"},
    {u"INSERT INTO NORVA_FIS.PESSOA (ID) VALUES (1)", u"ORA-00001: unique constraint (NORVA_FIS.PESSOA) violated"},
    {u"SELECT 'open FROM DUAL", u"ORA-01756: quoted string not properly terminated"},
    {u"SELECT (1 FROM DUAL", u"ORA-00907: missing right parenthesis"},
    {u"select 1/0 from dual", u"ORA-01476: divisor is equal to zero"},
    {u"select 'a' + 1 from dual", u"ORA-01722: invalid number"},
    {u"SELECT ID FROM (SELECT ID, NASCIMENTO FROM NORVA_FIS.PESSOA) WHERE NASCIMENTO = 'zzz'",
     u"ORA-01858: a non-numeric character was found where a numeric was expected"},
    {u"SELECT GRUPO, NOME FROM NORVA_FIS.PESSOA GROUP BY GRUPO", u"ORA-00979: not a GROUP BY expression"},
    {u"SELECT ID, COUNT(*) FROM NORVA_FIS.PESSOA GROUP BY GRUPO", u"ORA-00979: not a GROUP BY expression"},
    {u"SELECT GRUPO, NVL(VALOR, 0) FROM NORVA_FIS.PESSOA GROUP BY GRUPO", u"ORA-00979: not a GROUP BY expression"},
    {u"SELECT ID FROM NORVA_FIS.PESSOA WHERE \"id\" = 1", u"ORA-00904: \"id\": invalid identifier"},
    {u"SELECT \"Nome\" FROM NORVA_FIS.PESSOA", u"ORA-00904: \"Nome\": invalid identifier"},
    {u"SELECT * FROM (SELECT ID IDADE FROM NORVA_FIS.PESSOA) WHERE \"IDADE\" = 'abc'", u"ORA-01722: invalid number"},
    {u"SELECT ID FROM NORVA_FIS.PESSOA WHERE NVL(VALOR, 0) = 'x'", u"ORA-01722: invalid number"},
    {u"SELECT ID FROM NORVA_FIS.PESSOA WHERE VALOR / (ID - 1) > 0", u"ORA-01476: divisor is equal to zero"},
    {u"select date '2024-01-01' + date '2024-01-02' from dual", u"ORA-00975: date + date not allowed"},
    {u"select 1 - date '2024-01-01' from dual", u"ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
    {u"select date '2024-01-01' * 2 from dual", u"ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
    {u"SELECT SUM(NASCIMENTO) FROM NORVA_FIS.PESSOA", u"ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
    {u"BEGIN NORVA.NAO_EXISTE(1); END;",
     u"ORA-06550: line 1, column 7:\nPLS-00201: identifier 'NORVA.NAO_EXISTE' must be declared\n"
     u"ORA-06550: line 1, column 7:\nPL/SQL: Statement ignored"},
    {u"BEGIN\nDELETE FROM norva_fis.nada;\nEND;",
     u"ORA-06550: line 2, column 1:\nPL/SQL: ORA-00942: table or view does not exist\n"
     u"ORA-06550: line 2, column 1:\nPL/SQL: SQL Statement ignored"},
};

// Same one-line rendering of the SQL as the heading cases.
void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << QString::fromUtf16(c.sql).simplified().toStdString();
}

// Parameterised over ErrorCase on the full PESSOA fixture.
class OracleErrors : public OracleSemantics, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(OracleErrors, CarryOraclesText)
{
    // The whole message is compared, so the code, the text and any line or column positions must
    // all match.
    EXPECT_EQ(failure(QString::fromUtf16(GetParam().sql)), QString::fromUtf16(GetParam().expected));
}

// Shares the "Dialect" prefix with the other suites, which is allowed because the suite names
// differ.
INSTANTIATE_TEST_SUITE_P(Dialect, OracleErrors, ::testing::ValuesIn(errors));

// --- what a column's declaration lets a statement store --------------------

class ColumnDeclarations : public EngineTest {
protected:
    // Derives from EngineTest directly, not from OracleSemantics. PESSOA and the package functions
    // therefore do not exist in these tests.
    void SetUp() override
    {
        EngineTest::SetUp();
        // Each column has a different declared limit. ID allows 4 digits, SIGLA 5 characters and
        // TIPO 1. VALOR allows 13 integer digits and 2 decimals, and LIVRE has no precision.
        exec(u"CREATE TABLE NORVA_FIS.LIMITES (ID NUMBER(4) PRIMARY KEY, SIGLA VARCHAR2(5), TIPO CHAR(1),"
             " VALOR NUMBER(15,2), DIA DATE, LIVRE NUMBER)"_s);
        // The single starting row. TIPO and LIVRE are left NULL, and SIGLA 'abc' leaves room for
        // two more characters.
        exec(u"INSERT INTO NORVA_FIS.LIMITES (ID, SIGLA, VALOR, DIA) VALUES (1, 'abc', 10.5, DATE '2024-01-31')"_s);
    }

    // Renders the whole table in ID order, so that a before-and-after comparison catches any row
    // that was added or changed.
    QString stored() { return query(u"SELECT ID, SIGLA, TIPO, VALOR, DIA, LIVRE FROM NORVA_FIS.LIMITES ORDER BY ID"_s); }
};

// A statement that must fail, its label, and the full expected error text.
struct RefusedCase {
    const char* what;
    const char16_t* sql;
    const char16_t* expected;
};

// Worked values: 9999999999999.999 rounds to 10000000000000.00, which has 14 integer digits where
// NUMBER(15,2) allows 13. 1.2e17 has 18 integer digits. 'abc' || 'def' is 6 characters long. 2023
// is not a leap year. In the last case the first selected row, '1', is valid and the second, 'x',
// is not.
const RefusedCase refusedValues[] = {
    {"a date that is no date", u"INSERT INTO NORVA_FIS.LIMITES (ID, DIA) VALUES (2, 'zzz')",
     u"ORA-01858: a non-numeric character was found where a numeric was expected"},
    {"a day beyond the month's end", u"INSERT INTO NORVA_FIS.LIMITES (ID, DIA) VALUES (2, '2025-02-31')",
     u"ORA-01839: date not valid for month specified"},
    {"a date literal beyond the month's end", u"INSERT INTO NORVA_FIS.LIMITES (ID, DIA) VALUES (2, DATE '2025-02-31')",
     u"ORA-01839: date not valid for month specified"},
    {"a number for a date", u"INSERT INTO NORVA_FIS.LIMITES (ID, DIA) VALUES (2, 5)",
     u"ORA-00932: inconsistent datatypes: expected DATE got NUMBER"},
    {"a text that is no number", u"INSERT INTO NORVA_FIS.LIMITES (ID, VALOR) VALUES (2, 'lots')", u"ORA-01722: invalid number"},
    {"more integer digits than NUMBER(15,2) holds", u"INSERT INTO NORVA_FIS.LIMITES (ID, VALOR) VALUES (2, 1.2e17)",
     u"ORA-01438: value larger than specified precision allowed for this column"},
    {"rounding that reaches the precision", u"INSERT INTO NORVA_FIS.LIMITES (ID, VALOR) VALUES (2, 9999999999999.999)",
     u"ORA-01438: value larger than specified precision allowed for this column"},
    {"five digits in NUMBER(4)", u"INSERT INTO NORVA_FIS.LIMITES (ID) VALUES (12345)",
     u"ORA-01438: value larger than specified precision allowed for this column"},
    {"no precision still wants a number", u"INSERT INTO NORVA_FIS.LIMITES (ID, LIVRE) VALUES (2, 'x1')", u"ORA-01722: invalid number"},
    {"six characters in VARCHAR2(5)", u"INSERT INTO NORVA_FIS.LIMITES (ID, SIGLA) VALUES (2, 'abcdef')",
     u"ORA-12899: value too large for column \"NORVA_FIS\".\"LIMITES\".\"SIGLA\" (actual: 6, maximum: 5)"},
    {"two characters in CHAR(1)", u"INSERT INTO NORVA_FIS.LIMITES (ID, TIPO) VALUES (2, 'AB')",
     u"ORA-12899: value too large for column \"NORVA_FIS\".\"LIMITES\".\"TIPO\" (actual: 2, maximum: 1)"},
    {"an update past the length", u"UPDATE NORVA_FIS.LIMITES SET SIGLA = SIGLA || 'def'",
     u"ORA-12899: value too large for column \"NORVA_FIS\".\"LIMITES\".\"SIGLA\" (actual: 6, maximum: 5)"},
    {"an update to a day that does not exist", u"UPDATE NORVA_FIS.LIMITES SET DIA = '2023-02-29 10:00:00'",
     u"ORA-01839: date not valid for month specified"},
    {"one bad row of several", u"INSERT INTO NORVA_FIS.LIMITES (ID, VALOR) SELECT 2, '1' FROM DUAL UNION ALL SELECT 3, 'x' FROM DUAL",
     u"ORA-01722: invalid number"},
};

// Prints the label, as for the other case types.
void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.what;
}

class RefusedValues : public ColumnDeclarations, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedValues, FailWithOraclesErrorAndStoreNothing)
{
    // Snapshot taken before the statement, using the same rendering that stored uses afterwards.
    const QString before = stored();
    EXPECT_EQ(failure(QString::fromUtf16(GetParam().sql)), QString::fromUtf16(GetParam().expected));
    // An identical snapshot shows the failed statement left no partial rows or updates. In the
    // last case, that includes the valid first row.
    EXPECT_EQ(stored(), before);
}

INSTANTIATE_TEST_SUITE_P(Columns, RefusedValues, ::testing::ValuesIn(refusedValues));

// A statement that must succeed, with `row2` giving the resulting row whose ID is 2.
struct StoredCase {
    const char* what;
    const char16_t* sql;
    const char16_t* row2;  // ID|SIGLA|TIPO|VALOR|DIA|LIVRE as stored
};

// Worked values: 1.005 rounds to 1.01 and −2.345 to −2.35, since half goes away from zero in
// decimal. The ID 1.5 rounds to 2, which is why row 2 exists in that case. 'ação!' is 5 characters
// and so fits VARCHAR2(5). In the update, ID becomes 2, and VALOR 10.5/4 = 2.625 is stored as
// 2.63.
const StoredCase storedValues[] = {
    {"NUMBER(15,2) rounds half away from zero", u"INSERT INTO NORVA_FIS.LIMITES (ID, VALOR) VALUES (2, 1.005)",
     u"2|<null>|<null>|1.01|<null>|<null>"},
    {"negative amounts round the same way", u"INSERT INTO NORVA_FIS.LIMITES (ID, VALOR) VALUES (2, -2.345)",
     u"2|<null>|<null>|-2.35|<null>|<null>"},
    {"NUMBER(4) rounds to an integer", u"INSERT INTO NORVA_FIS.LIMITES (ID, VALOR) VALUES (1.5, 3)",
     u"2|<null>|<null>|3|<null>|<null>"},
    {"a numeric text becomes a number", u"INSERT INTO NORVA_FIS.LIMITES (ID, LIVRE) VALUES (2, ' 12.50 ')",
     u"2|<null>|<null>|<null>|<null>|12.5"},
    {"the longest text that fits", u"INSERT INTO NORVA_FIS.LIMITES (ID, SIGLA, TIPO) VALUES (2, 'ação!', 'S')",
     u"2|ação!|S|<null>|<null>|<null>"},
    {"a date text becomes a date", u"INSERT INTO NORVA_FIS.LIMITES (ID, DIA) VALUES (2, '2024-02-29')",
     u"2|<null>|<null>|<null>|2024-02-29 00:00:00|<null>"},
    {"an update rounds too", u"UPDATE NORVA_FIS.LIMITES SET ID = 2, VALOR = VALOR / 4",
     u"2|abc|<null>|2.63|2024-01-31 00:00:00|<null>"},
};

// Prints the label, as for the other case types.
void PrintTo(const StoredCase& c, std::ostream* os)
{
    *os << c.what;
}

// Parameterised over StoredCase on the LIMITES fixture.
class StoredValues : public ColumnDeclarations, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredValues, TakeTheColumnsForm)
{
    // Every case must succeed, and each one leaves a row with ID 2, either new or updated.
    exec(QString::fromUtf16(GetParam().sql));
    // Only row 2 is read, so the original row 1 does not need to be listed in `row2`.
    EXPECT_EQ(query(u"SELECT ID, SIGLA, TIPO, VALOR, DIA, LIVRE FROM NORVA_FIS.LIMITES WHERE ID = 2"_s),
              QString::fromUtf16(GetParam().row2));
}

INSTANTIATE_TEST_SUITE_P(Columns, StoredValues, ::testing::ValuesIn(storedValues));

TEST_F(ColumnDeclarations, BindsAreCheckedLikeLiterals)
{
    // The bound text is 5000 characters long, and the message must report that actual length
    // against the maximum of 5.
    EXPECT_EQ(failure(u"INSERT INTO NORVA_FIS.LIMITES (ID, SIGLA) VALUES (:id, :sigla)"_s,
                      {{u"id"_s, 2}, {u"sigla"_s, QString(5000, u'x')}}),
              u"ORA-12899: value too large for column \"NORVA_FIS\".\"LIMITES\".\"SIGLA\" (actual: 5000, maximum: 5)"_s);
    // 123456789.014 must round to two decimals, and the QDate must be stored as midnight.
    exec(u"INSERT INTO NORVA_FIS.LIMITES (ID, VALOR, DIA) VALUES (:id, :valor, :dia)"_s,
         {{u"id"_s, 3}, {u"valor"_s, 123456789.014}, {u"dia"_s, QDate(2025, 2, 28)}});
    EXPECT_EQ(query(u"SELECT VALOR, DIA FROM NORVA_FIS.LIMITES WHERE ID = 3"_s), u"123456789.01|2025-02-28 00:00:00"_s);
}

TEST_F(ColumnDeclarations, AnAddedColumnFollowsItsDeclaration)
{
    // The added column NOTA is NULL in the existing row and must enforce its own limit of 2.
    exec(u"ALTER TABLE NORVA_FIS.LIMITES ADD NOTA VARCHAR2(2)"_s);
    // The update touches row 1 only, and 'abc' is 3 characters for a limit of 2.
    EXPECT_EQ(failure(u"UPDATE NORVA_FIS.LIMITES SET NOTA = 'abc'"_s),
              u"ORA-12899: value too large for column \"NORVA_FIS\".\"LIMITES\".\"NOTA\" (actual: 3, maximum: 2)"_s);
    // The columns declared before the ALTER must still enforce their own limits afterwards.
    EXPECT_EQ(failure(u"INSERT INTO NORVA_FIS.LIMITES (ID, SIGLA) VALUES (2, 'abcdef')"_s),
              u"ORA-12899: value too large for column \"NORVA_FIS\".\"LIMITES\".\"SIGLA\" (actual: 6, maximum: 5)"_s);
}

TEST_F(ColumnDeclarations, SessionPrivateTablesFollowTheirDeclarations)
{
    // Declares a session-private table. Its rows stay with the session that inserted them, but its
    // column limits must hold in every session.
    exec(u"CREATE GLOBAL TEMPORARY TABLE NORVA_FIS.RASCUNHO (SIGLA VARCHAR2(2)) ON COMMIT PRESERVE ROWS"_s);
    EXPECT_EQ(failure(u"INSERT INTO NORVA_FIS.RASCUNHO VALUES ('abc')"_s),
              u"ORA-12899: value too large for column \"NORVA_FIS\".\"RASCUNHO\".\"SIGLA\" (actual: 3, maximum: 2)"_s);
    // Opens a second connection. It must still see the declaration and refuse the same value.
    auto other = open();
    // Only the exception type is checked here, not the message.
    EXPECT_THROW(other->execute(u"INSERT INTO NORVA_FIS.RASCUNHO VALUES ('abc')"_s), engine::OracleError);
}

}  // namespace
