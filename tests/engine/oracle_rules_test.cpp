// Families of Oracle's rules, case by case: each statement gives the rows
// Oracle's documentation says it gives, or Oracle's error, never a third
// thing. Rows are shown as by EngineTest::rows ('|' between values, ';'
// between rows); an error as its first line.
#include "EngineFixture.h"

#include <sqlite3.h>

using namespace norva;
using namespace norva::test;
using namespace Qt::StringLiterals;

namespace {

// Fixture shared by every case family: each test starts from the same four ITEM rows and the view.
// The rows are ids 1 to 4; VALOR 10, 20, 30 and NULL; GRUPO 'A', 'A', 'B' and '04'; DIA set only
// on ids 1 and 2. Every expected string below is worked out from these rows.
class OracleRules : public EngineTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first because the statements below go through exec, which EngineTest
        // provides.
        EngineTest::SetUp();
        // VALOR's two decimals make 10 / 3 store as 3.33 in the key cases. NOME's limit of 20 is
        // what the ORA-12899 case exceeds. GRUPO is text so that '04' can be compared as text
        // rather than as the number 4.
        exec(u"CREATE TABLE NORVA_FIS.ITEM (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(20), VALOR NUMBER(12,2),"
             " GRUPO VARCHAR2(5), DIA DATE)"_s);
        exec(u"INSERT INTO NORVA_FIS.ITEM VALUES (1, 'um', 10, 'A', DATE '2024-01-10')"_s);
        exec(u"INSERT INTO NORVA_FIS.ITEM VALUES (2, 'dois', 20, 'A', DATE '2024-02-10')"_s);
        exec(u"INSERT INTO NORVA_FIS.ITEM VALUES (3, 'tres', 30, 'B', NULL)"_s);
        // Row 4 carries the NULL that the ANY, ALL, NVL and COALESCE cases depend on. Its GRUPO
        // '04' reads as a number but must still compare as text.
        exec(u"INSERT INTO NORVA_FIS.ITEM VALUES (4, 'quatro', NULL, '04', NULL)"_s);
        // The view repeats three columns so that ROWNUM and text conversions are also checked
        // through a view, not only on the base table.
        exec(u"CREATE VIEW NORVA_FIS.ITEM_VISTO AS SELECT ID, NOME, VALOR FROM NORVA_FIS.ITEM"_s);
    }

    // The rows of a statement, or the first line of its error.
    QString answer(const QString& sql)
    {
        // Only OracleError becomes an answer. Any other exception escapes and fails the test, so
        // an unexpected engine failure cannot pass as a matching string.
        try {
            return query(sql);
        } catch (const engine::OracleError& e) {
            // Keeps the text before the first line break. A message with no line break is kept
            // whole, so expected errors need only hold the ORA code and its message.
            return e.text().section(u'\n', 0, 0);
        }
    }
};

// One row of a table-driven family: a label for failure output, the statement, and the expected
// answer in answer's format. The pointers refer to string literals, which live for the whole
// program.
struct Case {
    const char* what;
    const char16_t* sql;
    const char16_t* expected;
};

// GoogleTest finds this through argument-dependent lookup, since it shares Case's namespace. A
// failing case is then printed by its label rather than as raw pointers.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.what;
}

// Each INSTANTIATE_TEST_SUITE_P over this class runs the test once per array entry, each on a new
// fixture. A case therefore never sees rows changed by another case.
class OracleRuleCases : public OracleRules, public ::testing::WithParamInterface<Case> {};

TEST_P(OracleRuleCases, GiveOraclesAnswerOrError)
{
    // The whole string must match: an extra or missing row fails, and an empty expected string
    // means the statement returned no row at all.
    EXPECT_EQ(answer(QString::fromUtf16(GetParam().sql)), QString::fromUtf16(GetParam().expected));
}

// ROWNUM is given to a row as it passes the WHERE clause, before the block
// groups, aggregates, removes duplicates or sorts: a ROWNUM condition limits
// the rows an aggregate sees, and an aggregate over no row is still one row.
const Case rownumBeforeAggregation[] = {
    {"COUNT over a UNION ALL where ROWNUM = 2 is one row of 0",
     u"select count(*) from (select 1 n from dual union all select 2 from dual) where rownum = 2", u"0"},
    {"COUNT and SUM over an ordered inline view count the first rows",
     u"select count(*), sum(valor) from (select valor from norva_fis.item order by valor desc nulls last) "
     u"where rownum <= 3",
     u"3|60"},
    {"ROWNUM = 1 over a table", u"select count(*) from norva_fis.item where rownum = 1", u"1"},
    {"ROWNUM < n over a view", u"select count(*), max(id) from norva_fis.item_visto where rownum < 3", u"2|2"},
    {"ROWNUM > 1 lets no row through", u"select count(*), sum(valor) from norva_fis.item where rownum > 1",
     u"0|<null>"},
    {"ROWNUM > 1 without aggregation has no rows", u"select id from norva_fis.item where rownum > 1", u""},
    {"the bound written first", u"select count(*) from norva_fis.item where 2 >= rownum and id > 1", u"2"},
    {"over a set operator",
     u"select count(*) from (select id from norva_fis.item union select id + 10 from norva_fis.item) where rownum <= 5",
     u"5"},
    {"DISTINCT sees only the first rows",
     u"select count(*) from (select distinct grupo from norva_fis.item where rownum <= 2)", u"1"},
    {"GROUP BY over a join sees only the first joined rows",
     u"select a.grupo, count(*) from norva_fis.item a, norva_fis.item b where a.id = b.id and rownum <= 3 "
     u"group by a.grupo order by a.grupo",
     u"A|2;B|1"},
    {"a window function sees only the first rows",
     u"select count(*) over (), max(id) over () from norva_fis.item where rownum <= 2", u"2|2;2|2"},
    {"ROWNUM inside an aggregate numbers the rows before grouping",
     u"select grupo, max(rownum), count(*) from norva_fis.item where id > 1 group by grupo order by grupo",
     u"04|3|1;A|1|1;B|2|1"},
    {"ROWNUM inside an aggregate under a ROWNUM limit",
     u"select sum(rownum) from norva_fis.item i where rownum <= 3", u"6"},
    {"ROWNUM against a text reads it as a number", u"select count(*) from norva_fis.item where rownum <= ' 3 '",
     u"3"},
    {"ROWNUM against a text written first", u"select id from norva_fis.item where '1' = rownum", u"1"},
    {"ROWNUM against a text that is no number", u"select id from norva_fis.item where rownum < 'x'",
     u"ORA-01722: invalid number"},
    {"ROWNUM is given before the ORDER BY of its block",
     u"select rownum, id from (select id from norva_fis.item order by id) order by id desc", u"4|4;3|3;2|2;1|1"},
    {"the first rows of a block are taken before its ORDER BY",
     u"select id from norva_fis.item where rownum <= 2 order by id desc", u"2;1"},
};

// Cases are named Rownum/…/0, /1 and so on, in array order. In "ROWNUM > 1" the first candidate
// row gets 1 and fails, so the next candidate gets 1 too and no row ever passes; COUNT is 0 and
// SUM is NULL. In the grouped ROWNUM case, ids 2, 3 and 4 pass id > 1 and are numbered 1, 2 and 3
// before grouping. So B (id 3) shows 2 and '04' (id 4) shows 3, and '04' sorts before 'A' as text.
INSTANTIATE_TEST_SUITE_P(Rownum, OracleRuleCases, ::testing::ValuesIn(rownumBeforeAggregation));

// IN, BETWEEN, ANY, SOME and ALL compare as "=" and "<" do: a text meeting a
// number is read as a number (ORA-01722 when it is none), also against a
// table's column, whose index still serves.
const Case comparisonConversions[] = {
    {"a text IN a list of numbers", u"select count(*) from dual where '02' in (1, 2, 3)", u"1"},
    {"a text NOT IN a list of numbers", u"select count(*) from dual where '02' not in (1, 3)", u"1"},
    {"a number IN a list of texts", u"select count(*) from dual where 2 in ('02', '3')", u"1"},
    {"a text that is no number IN numbers", u"select count(*) from dual where 'x2' in (1, 2)",
     u"ORA-01722: invalid number"},
    {"NOT IN a list holding NULL is never true", u"select count(*) from dual where 1 not in (2, null)", u"0"},
    {"a text BETWEEN numbers", u"select count(*) from dual where '5' between 1 and 10", u"1"},
    {"a text that is no number BETWEEN numbers", u"select count(*) from dual where 'cinco' between 1 and 10",
     u"ORA-01722: invalid number"},
    {"a NUMBER column equal to a text that is no number", u"select id from norva_fis.item where id = 'abc'",
     u"ORA-01722: invalid number"},
    {"a NUMBER column equal to a numeric text", u"select nome from norva_fis.item where id = ' 2.0 '", u"dois"},
    {"a NUMBER column IN texts", u"select id from norva_fis.item where id in ('1', '03') order by id", u"1;3"},
    {"a NUMBER column IN a text that is no number", u"select id from norva_fis.item where id in ('1', 'x')",
     u"ORA-01722: invalid number"},
    {"a NUMBER column BETWEEN texts", u"select id from norva_fis.item where id between '2' and '3' order by id",
     u"2;3"},
    {"a text column against a text keeps its text", u"select id from norva_fis.item where grupo = '04'", u"4"},
    {"a DATE column against a text in the session's format",
     u"select id from norva_fis.item where dia = '2024-02-10'", u"2"},
    {"a DATE column against a text that is no date", u"select id from norva_fis.item where dia < 'ontem'",
     u"ORA-01858: a non-numeric character was found where a numeric was expected"},
    {"a column of a view", u"select nome from norva_fis.item_visto where id = '3'", u"tres"},
    {"a column of a view against a text that is no number", u"select nome from norva_fis.item_visto where id = 'x'",
     u"ORA-01722: invalid number"},
    {"a qualified column inside a correlated subquery",
     u"select a.id from norva_fis.item a where exists (select 1 from norva_fis.item b where b.id = a.id and a.id = '2')",
     u"2"},
};

// '02' IN (1, 2, 3) holds because '02' is read as 2. In contrast, grupo = '04' matches only row 4,
// because both sides stay text. A text that is not a number raises ORA-01722 even inside a list,
// and even when another list member would have matched, as in ('1', 'x'). The DATE case expects
// '2024-02-10' to be read in the session's format.
INSTANTIATE_TEST_SUITE_P(Comparisons, OracleRuleCases, ::testing::ValuesIn(comparisonConversions));

// x op ANY (...) holds when x op v holds for some v, x op ALL (...) when it
// holds for every v; SOME is ANY. Over no value ANY is false and ALL true; a
// NULL comparison leaves the answer unknown unless another decides it.
const Case quantifiedComparisons[] = {
    {"> ALL over a subquery", u"select id from norva_fis.item where valor > all (select valor from norva_fis.item "
                              u"where id < 3)",
     u"3"},
    {"> ANY over a list", u"select id from norva_fis.item where valor > any (15, 25) order by id", u"2;3"},
    {"= SOME is IN", u"select id from norva_fis.item where id = some (select id from norva_fis.item where grupo = 'A') "
                     u"order by id",
     u"1;2"},
    {"<> ALL is NOT IN", u"select id from norva_fis.item where id <> all (1, 2) order by id", u"3;4"},
    {"ALL over no row holds, even for NULL",
     u"select count(*) from norva_fis.item where valor > all (select valor from norva_fis.item where 1 = 0)", u"4"},
    {"ANY over no row fails",
     u"select count(*) from norva_fis.item where valor = any (select valor from norva_fis.item where 1 = 0)", u"0"},
    {"ALL with a NULL among the values is unknown",
     u"select count(*) from norva_fis.item where id > all (select valor from norva_fis.item where id > 2)", u"0"},
    {"ANY with a NULL decides on the others", u"select count(*) from dual where 2 > any (1, null)", u"1"},
    {"<> ALL with a NULL in the list is unknown", u"select count(*) from norva_fis.item where id <> all (1, null)",
     u"0"},
    {"NULL against ANY is unknown", u"select count(*) from dual where null = any (1, 2)", u"0"},
    {"NULL against ALL of no value holds",
     u"select count(*) from dual where null <> all (select 1 from dual where 1 = 0)", u"1"},
    {"a text against ALL numbers", u"select count(*) from dual where '10' > all (9, 2)", u"1"},
    {"ANY compared with an aggregate",
     u"select grupo from norva_fis.item group by grupo having count(*) > any (select 1 from dual) order by grupo",
     u"A"},
    {"ANY over a subquery of two columns", u"select count(*) from dual where 1 = any (select 1, 2 from dual)",
     u"ORA-00913: too many values"},
};

// In "> ALL over a subquery", ids 1 and 2 give 10 and 20, so only id 3's 30 exceeds both. Row 4's
// NULL VALOR stays unknown. In "ALL with a NULL", the subquery gives 30 and NULL; no id exceeds
// 30, and NULL leaves the rest unknown, so the count is 0. "ALL over no row" counts all four rows,
// row 4's NULL included. For the aggregate case, the counts are A 2, B 1 and '04' 1, and only A's
// 2 exceeds 1.
INSTANTIATE_TEST_SUITE_P(Quantified, OracleRuleCases, ::testing::ValuesIn(quantifiedComparisons));

// DECODE and NVL give their first result's type, converting the others;
// CASE, COALESCE and the columns of a compound query must agree in type.
const Case resultTypes[] = {
    {"DECODE converts a text result to the first result's NUMBER", u"select decode(2, 1, 1, '05') from dual", u"5"},
    {"DECODE with a result that is no number", u"select decode(2, 1, 1, 'x') from dual", u"ORA-01722: invalid number"},
    {"DECODE compares as the first search value: a number", u"select decode('02', 2, 'sim', 'nao') from dual",
     u"sim"},
    {"DECODE compares as the first search value: a text", u"select decode(2, '02', 'sim', 'nao') from dual", u"nao"},
    {"DECODE with an expression that is no number", u"select decode('x', 2, 'sim', 'nao') from dual",
     u"ORA-01722: invalid number"},
    {"NVL converts a text to the NUMBER of its column", u"select nvl(valor, '5') from norva_fis.item where id = 4",
     u"5"},
    {"NVL with a text that is no number, whatever the row",
     u"select nvl(valor, 'x') from norva_fis.item where id = 1", u"ORA-01722: invalid number"},
    {"NVL of a number and a text that is no number", u"select nvl(1, 'x') from dual", u"ORA-01722: invalid number"},
    {"NVL2 converts the third to the second's type", u"select nvl2(null, 1, '02') from dual", u"2"},
    {"CASE of a number and a text", u"select case when 1 = 1 then 1 else 'a' end from dual",
     u"ORA-00932: inconsistent datatypes: expected NUMBER got CHAR"},
    {"CASE of a date and a text", u"select case when 1 = 0 then sysdate else 'a' end from dual",
     u"ORA-00932: inconsistent datatypes: expected DATE got CHAR"},
    {"CASE of a text column and a number column",
     u"select case when id > 1 then nome else valor end from norva_fis.item",
     u"ORA-00932: inconsistent datatypes: expected CHAR got NUMBER"},
    {"CASE of a number column and a text", u"select case id when 1 then valor else 'nada' end from norva_fis.item",
     u"ORA-00932: inconsistent datatypes: expected NUMBER got CHAR"},
    {"CASE of results of one type and NULL",
     u"select case when valor > 15 then valor * 2 when valor is null then null else 0 end from norva_fis.item "
     u"order by id",
     u"0;40;60;<null>"},
    {"COALESCE of a number and a text", u"select coalesce(1, 'a') from dual",
     u"ORA-00932: inconsistent datatypes: expected NUMBER got CHAR"},
    {"COALESCE of a number column and a text", u"select coalesce(valor, 'a') from norva_fis.item",
     u"ORA-00932: inconsistent datatypes: expected NUMBER got CHAR"},
    {"COALESCE of numbers", u"select coalesce(valor, id) from norva_fis.item order by id", u"10;20;30;4"},
    {"a UNION of a NUMBER and a CHAR", u"select 1 from dual union select 'a' from dual",
     u"ORA-01790: expression must have same datatype as corresponding expression"},
    {"a UNION ALL of a number column and a text column",
     u"select id from norva_fis.item union all select nome from norva_fis.item",
     u"ORA-01790: expression must have same datatype as corresponding expression"},
    {"a MINUS of a date and a number", u"select sysdate from dual minus select 1 from dual",
     u"ORA-01790: expression must have same datatype as corresponding expression"},
    {"a UNION with NULL and agreeing columns",
     u"select id, nome, dia from norva_fis.item where id = 1 union all select null, 'x', sysdate - 1 from dual "
     u"where 1 = 0",
     u"1|um|2024-01-10 00:00:00"},
};

// DECODE(2, 1, 1, '05') takes its type from the first result, the NUMBER 1, so '05' becomes 5.
// DECODE('02', 2, …) converts '02' to the first search value's NUMBER, and 2 = 2 gives 'sim'.
// DECODE(2, '02', …) turns 2 into the text '2', which differs from '02', so it gives 'nao'.
// NVL(valor, 'x') fails on row 1 even though VALOR is not NULL there. In the CASE with NULL, 10
// fails > 15 and gives 0, 20 and 30 double, and NULL stays NULL.
INSTANTIATE_TEST_SUITE_P(Types, OracleRuleCases, ::testing::ValuesIn(resultTypes));

// What Oracle refuses is refused, with Oracle's error, rather than run with
// an answer of SQLite's.
const Case refusedStatements[] = {
    {"a subquery for one value that returns two rows", u"select (select id from norva_fis.item) from dual",
     u"ORA-01427: single-row subquery returns more than one row"},
    {"a subquery compared with that returns two rows",
     u"select nome from norva_fis.item where id = (select id from norva_fis.item where grupo = 'A')",
     u"ORA-01427: single-row subquery returns more than one row"},
    {"a function's argument that returns two rows",
     u"select nvl((select valor from norva_fis.item where valor > 10), 0) from dual",
     u"ORA-01427: single-row subquery returns more than one row"},
    {"grouped rows for one value",
     u"select (select count(*) from norva_fis.item group by grupo) from dual",
     u"ORA-01427: single-row subquery returns more than one row"},
    {"a subquery for one value with one row", u"select (select nome from norva_fis.item where id = 2) from dual",
     u"dois"},
    {"a subquery for one value with no row is NULL",
     u"select nvl((select nome from norva_fis.item where id = 9), '-') from dual", u"-"},
    {"a correlated subquery with one row each",
     u"select a.id, (select b.nome from norva_fis.item b where b.id = a.id) from norva_fis.item a where a.id < 3 "
     u"order by 1",
     u"1|um;2|dois"},
    {"an aggregate beside a plain column without GROUP BY", u"select id, count(*) from norva_fis.item",
     u"ORA-00937: not a single-group group function"},
    {"a column inside an expression beside an aggregate", u"select max(valor), nome || '!' from norva_fis.item",
     u"ORA-00937: not a single-group group function"},
    {"aggregates and constants alone make one group",
     u"select count(*), max(valor), 'total', sysdate - sysdate from norva_fis.item", u"4|30|total|0"},
    {"ORDER BY of a compound query by a later branch's alias",
     u"select 1 a from dual union select 2 b from dual order by b", u"ORA-00904: \"B\": invalid identifier"},
    {"ORDER BY of a compound query by the first branch's name",
     u"select id from norva_fis.item where id < 3 union all select 9 nove from dual order by id desc", u"9;2;1"},
    {"ORDER BY of a compound query by position", u"select 1 a from dual union select 2 b from dual order by 1 desc",
     u"2;1"},
    {"a TRIM set of two characters", u"select trim('ab' from 'abc') from dual",
     u"ORA-30001: trim set should have only one character"},
    {"a TRIM set of two characters from a column", u"select trim(leading grupo from '04x') from norva_fis.item "
                                                   u"where id = 4",
     u"ORA-30001: trim set should have only one character"},
    {"(+) in an operand of OR",
     u"select a.id from norva_fis.item a, norva_fis.item b where a.id = b.id(+) or a.id = 1",
     u"ORA-01719: outer join operator (+) not allowed in operand of OR or IN"},
    {"(+) in an operand of IN",
     u"select a.id from norva_fis.item a, norva_fis.item b where a.id = b.id(+) and b.grupo(+) in ('A', 'B')",
     u"ORA-01719: outer join operator (+) not allowed in operand of OR or IN"},
    {"a window function in WHERE",
     u"select id from norva_fis.item where row_number() over (order by id) = 1",
     u"ORA-30483: window  functions are not allowed here"},
    {"a window function inside a call in WHERE",
     u"select id from norva_fis.item where nvl(sum(valor) over (), 0) > 1",
     u"ORA-30483: window  functions are not allowed here"},
    {"a window function in GROUP BY",
     u"select count(*) from norva_fis.item group by rank() over (order by id)",
     u"ORA-30483: window  functions are not allowed here"},
    {"a window function in the select list and ORDER BY",
     u"select id, rank() over (order by valor desc nulls last) r from norva_fis.item "
     u"order by rank() over (order by valor desc nulls last), id",
     u"3|1;2|2;1|3;4|4"},
};

// Group 'A' has two rows, and VALOR > 10 matches 20 and 30, so these subqueries give ORA-01427. In
// the constants case, COUNT gives 4 and MAX gives 30. A compound query takes its column names from
// the first branch only. So "b" is unknown, while "id" sorts 1, 2 and 9 descending into 9;2;1.
// GRUPO of row 4 is '04', a trim set of two characters. The final rank orders 30, 20, 10 and NULL
// as 1 to 4.
INSTANTIATE_TEST_SUITE_P(Refusals, OracleRuleCases, ::testing::ValuesIn(refusedStatements));

TEST_F(OracleRules, AnUpdateFromASubqueryOfTwoRowsChangesNothing)
{
    // grupo 'A' yields 20 and 10, two rows, so the update must fail before any row is written.
    EXPECT_EQ(answer(u"update norva_fis.item set valor = (select valor from norva_fis.item where grupo = 'A')"_s),
              u"ORA-01427: single-row subquery returns more than one row"_s);
    // The sum stays 10 + 20 + 30 = 60 only if no row took a new VALOR. Had one row changed before
    // the error, the sum would differ.
    EXPECT_EQ(query(u"select sum(valor) from norva_fis.item"_s), u"60"_s);
    // The same form with a one-row subquery runs. Only id 4 changes, taking row 1's 10.
    exec(u"update norva_fis.item set valor = (select valor from norva_fis.item where id = 1) where id = 4"_s);
    EXPECT_EQ(query(u"select valor from norva_fis.item where id = 4"_s), u"10"_s);
}

// Dates that do not exist are refused where they are written, with the error
// Oracle gives for the field at fault.
const Case impossibleDates[] = {
    {"a DATE literal with month 13", u"select date '2025-13-45' from dual", u"ORA-01843: not a valid month"},
    {"a DATE literal with day 32", u"select date '2025-01-32' from dual",
     u"ORA-01847: day of month must be between 1 and last day of month"},
    {"a DATE literal on February 29th of a common year", u"select date '2025-02-29' from dual",
     u"ORA-01839: date not valid for month specified"},
    {"a DATE literal on February 29th of a leap year", u"select date '2024-02-29' from dual", u"2024-02-29 00:00:00"},
    {"a DATE literal in year 0", u"select date '0000-06-01' from dual",
     u"ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
    {"a DATE literal in a condition", u"select count(*) from norva_fis.item where dia > date '2024-00-10'",
     u"ORA-01843: not a valid month"},
    {"TO_DATE with month 13", u"select to_date('2025-13-01', 'YYYY-MM-DD') from dual", u"ORA-01843: not a valid month"},
    {"TO_DATE with day 32", u"select to_date('32/01/2025', 'DD/MM/YYYY') from dual",
     u"ORA-01847: day of month must be between 1 and last day of month"},
    {"TO_DATE beyond the month's end", u"select to_date('31/04/2025', 'DD/MM/YYYY') from dual",
     u"ORA-01839: date not valid for month specified"},
    {"a day past the last date", u"select date '9999-12-31' + 1 from dual",
     u"ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
};

// In '2025-13-45' both the month and the day are impossible, and the month's error is the one
// expected. 2025 is a common year, so February 29th fails there, while 2024 accepts it. April has
// 30 days, so 31/04 fails with the end-of-month error rather than the day-range one. Adding one
// day to 9999-12-31 leaves the allowed years.
INSTANTIATE_TEST_SUITE_P(Dates, OracleRuleCases, ::testing::ValuesIn(impossibleDates));

// Keys are checked once the statement has changed every row, as Oracle does;
// a statement that violates one leaves nothing changed.
struct KeyCase {
    const char* what;
    const char16_t* sql;
    const char16_t* after;  // the table's rows afterwards, or the error
};

// Overload for KeyCase, picked by the parameter type, so key cases also print by their label.
void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.what;
}

// rowsNow reads ID, NOME and VALOR ordered by ID, the columns the key statements change. GRUPO and
// DIA are left out of the comparison.
class StatementLevelKeys : public OracleRules, public ::testing::WithParamInterface<KeyCase> {
protected:
    QString rowsNow() { return query(u"select id, nome, valor from norva_fis.item order by id"_s); }
};

TEST_P(StatementLevelKeys, HoldAtTheEndOfTheStatement)
{
    // The snapshot is taken before the statement, so a failed statement can be checked for having
    // changed nothing.
    const QString before = rowsNow();
    const QString outcome = answer(QString::fromUtf16(GetParam().sql));
    // The ORA- prefix decides what after holds. For an error it is the first line of the error,
    // and the table must then equal before. Otherwise it is the table's rows, and the statement's
    // own output is not compared.
    if (outcome.startsWith(u"ORA-"_s)) {
        EXPECT_EQ(outcome, QString::fromUtf16(GetParam().after));
        EXPECT_EQ(rowsNow(), before);
    } else {
        EXPECT_EQ(rowsNow(), QString::fromUtf16(GetParam().after));
    }
}

// Checked row by row, "id + 1" would collide at once: 1 becomes 2 while 2 still exists. Checked at
// the end, the keys 2 to 5 are distinct. "3 - id" maps 1 to 2 and 2 to 1. VALOR / 3 gives 3.33 and
// 6.67 at two decimals, and NULL stays NULL. "id + 1 where id < 3" moves 2 onto the untouched 3.
// 'um' plus the 19-character suffix is 21 characters, one over NOME's 20.
const KeyCase keyCases[] = {
    {"every key one up", u"update norva_fis.item set id = id + 1",
     u"2|um|10;3|dois|20;4|tres|30;5|quatro|<null>"},
    {"every key one down", u"update norva_fis.item set id = id - 1",
     u"0|um|10;1|dois|20;2|tres|30;3|quatro|<null>"},
    {"two keys swapped", u"update norva_fis.item set id = 3 - id where id in (1, 2)",
     u"1|dois|20;2|um|10;3|tres|30;4|quatro|<null>"},
    {"keys moved with other columns under their rules", u"update norva_fis.item set id = id * 2, valor = valor / 3",
     u"2|um|3.33;4|dois|6.67;6|tres|10;8|quatro|<null>"},
    {"keys that end up equal", u"update norva_fis.item set id = 1 where id > 2",
     u"ORA-00001: unique constraint (NORVA_FIS.ITEM) violated"},
    {"a key moved onto a row the statement leaves", u"update norva_fis.item set id = id + 1 where id < 3",
     u"ORA-00001: unique constraint (NORVA_FIS.ITEM) violated"},
    {"a moved key whose other column breaks its rule",
     u"update norva_fis.item set id = id + 1, nome = nome || '-muito-longo-demais'",
     u"ORA-12899: value too large for column \"NORVA_FIS\".\"ITEM\".\"NOME\" (actual: 21, maximum: 20)"},
};

INSTANTIATE_TEST_SUITE_P(Keys, StatementLevelKeys, ::testing::ValuesIn(keyCases));

TEST_F(OracleRules, ForeignKeysNameTheSideAtFault)
{
    // ITEM in PARTE references ITEM.ID with no ON DELETE clause. PARTE row 1 below points at item
    // 2.
    exec(u"CREATE TABLE NORVA_FIS.PARTE (ID NUMBER(10) PRIMARY KEY, ITEM NUMBER(10) REFERENCES NORVA_FIS.ITEM (ID))"_s);
    exec(u"INSERT INTO NORVA_FIS.PARTE VALUES (1, 2)"_s);
    const QString childFound = u"ORA-02292: integrity constraint violated - child record found"_s;
    const QString parentMissing = u"ORA-02291: integrity constraint violated - parent key not found"_s;
    // Deleting or re-keying item 2 would orphan PARTE row 1. Both are refused with the child-side
    // error.
    EXPECT_EQ(answer(u"delete norva_fis.item where id = 2"_s), childFound);
    EXPECT_EQ(answer(u"update norva_fis.item set id = 9 where id = 2"_s), childFound);
    // Item 7 does not exist, so both inserting and updating a child onto it give the parent-side
    // error.
    EXPECT_EQ(answer(u"insert into norva_fis.parte values (2, 7)"_s), parentMissing);
    EXPECT_EQ(answer(u"update norva_fis.parte set item = 7"_s), parentMissing);
    // Keys moved together keep the child's parent: 1 becomes 2 as 2 becomes 3.
    EXPECT_EQ(answer(u"update norva_fis.item set id = id + 1 where id > 1"_s), childFound);
    exec(u"update norva_fis.item set id = id + 1"_s);
    // After all keys move up, exactly one row has id 2, the former id 1.
    EXPECT_EQ(answer(u"select count(*) from norva_fis.item where id = 2"_s), u"1"_s);
    // The child still holds 2 and now joins the row named 'um', so the child's value was left as
    // it was.
    EXPECT_EQ(query(u"select i.nome from norva_fis.parte p join norva_fis.item i on i.id = p.item"_s), u"um"_s);
}

// Inside a PL/SQL block each statement is judged as a whole as well, and a
// failing one undoes the block's work.
TEST_F(OracleRules, KeysInsideABlockHoldAtTheEndOfEachStatement)
{
    // The same child table as the previous test. It is filled only after the first block, so the
    // first block runs with no child row.
    exec(u"CREATE TABLE NORVA_FIS.PARTE (ID NUMBER(10) PRIMARY KEY, ITEM NUMBER(10) REFERENCES NORVA_FIS.ITEM (ID))"_s);
    // The second statement sees the first's result. The keys become 2, 3, 4 and 5, then 4 and 5
    // become 14 and 15.
    exec(u"begin update norva_fis.item set id = id + 1; update norva_fis.item set id = id + 10 where id > 3; end;"_s);
    EXPECT_EQ(query(u"select id from norva_fis.item order by id"_s), u"2;3;14;15"_s);
    // The child points at item 3, which now holds 'dois'.
    exec(u"INSERT INTO NORVA_FIS.PARTE VALUES (1, 3)"_s);
    // The first update of NOME succeeds, but the delete fails. The NOME values read back later
    // show that the block's first statement was undone too.
    EXPECT_EQ(answer(u"begin update norva_fis.item set nome = 'x'; delete norva_fis.item where id = 3; end;"_s),
              u"ORA-02292: integrity constraint violated - child record found"_s);
    // Setting 3, 14 and 15 all to 2 leaves three equal keys once the statement ends.
    EXPECT_EQ(answer(u"begin update norva_fis.item set id = 2 where id > 2; end;"_s),
              u"ORA-00001: unique constraint (NORVA_FIS.ITEM) violated"_s);
    // The keys from the first block and the original names both hold, so neither failing block
    // left any change.
    EXPECT_EQ(query(u"select id, nome from norva_fis.item order by id"_s), u"2|um;3|dois;14|tres;15|quatro"_s);
}

// The engine's column rules cannot be switched off through its SQL.
const Case engineGuards[] = {
    {"PRAGMA writable_schema", u"PRAGMA writable_schema = 1", u"ORA-00900: invalid SQL statement"},
    {"PRAGMA ignore_check_constraints", u"pragma ignore_check_constraints = on", u"ORA-00900: invalid SQL statement"},
    {"PRAGMA foreign_keys", u"PRAGMA foreign_keys = OFF", u"ORA-00900: invalid SQL statement"},
    {"a PRAGMA on a schema", u"PRAGMA main.defer_foreign_keys = 1", u"ORA-00900: invalid SQL statement"},
    {"dropping the engine's insert rule", u"DROP TRIGGER \"NORVA$COLUMNS_INSERT$NORVA_FIS.ITEM\"",
     u"ORA-01031: insufficient privileges"},
    {"dropping the engine's update rule in lower case",
     u"drop trigger if exists main.norva$columns_update$x", u"ORA-01031: insufficient privileges"},
};

INSTANTIATE_TEST_SUITE_P(Guards, OracleRuleCases, ::testing::ValuesIn(engineGuards));

TEST_F(OracleRules, ColumnRulesStillHoldAfterAnAttemptToDropThem)
{
    // The refused drop must leave the update rule in place.
    EXPECT_EQ(answer(u"DROP TRIGGER \"NORVA$COLUMNS_UPDATE$NORVA_FIS.ITEM\""_s), u"ORA-01031: insufficient privileges"_s);
    // 'muito' is not a number, so ORA-01722 here shows the rule still checks VALOR after the drop
    // attempt.
    EXPECT_EQ(answer(u"update norva_fis.item set valor = 'muito'"_s), u"ORA-01722: invalid number"_s);
}

TEST_F(OracleRules, AUsersOwnTriggerStaysDroppable)
{
    // The engine's SQL takes one statement per text, so the trigger is made
    // on the file directly.
    sqlite3* raw = nullptr;
    // path_ comes from EngineTest. A second connection opens the same file.
    ASSERT_EQ(sqlite3_open(path_.toUtf8().constData(), &raw), SQLITE_OK);
    // The quoted "NORVA_FIS.ITEM" is the table's name in the file, schema and table joined by a
    // dot. The trigger name has none of the engine's prefixes.
    ASSERT_EQ(sqlite3_exec(raw, "CREATE TRIGGER ITEM_VISTO AFTER DELETE ON \"NORVA_FIS.ITEM\" BEGIN SELECT 1; END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    // The first drop is allowed because the name is not an engine rule.
    exec(u"DROP TRIGGER ITEM_VISTO"_s);
    // The second drop reports the trigger missing, proving the first one really removed it.
    EXPECT_EQ(answer(u"DROP TRIGGER ITEM_VISTO"_s), u"ORA-04080: trigger 'ITEM_VISTO' does not exist"_s);
}

// A comparison with a text keeps the index of a table's column.
TEST_F(OracleRules, AColumnComparedWithATextKeepsItsIndex)
{
    // One condition each for =, IN and BETWEEN, the three forms that convert a text against the
    // NUMBER ID.
    for (const QString& condition : {u"ID = '2'"_s, u"ID IN ('1', '2')"_s, u"ID BETWEEN '1' AND '2'"_s}) {
        // Labels a failure with the condition that produced it.
        SCOPED_TRACE(condition.toStdString());
        // The plan goes through the engine's query like any statement. SQLite prints USING INDEX
        // when a search goes through an index, and a full scan would not.
        const QString plan = query(u"EXPLAIN QUERY PLAN SELECT NOME FROM NORVA_FIS.ITEM WHERE "_s + condition);
        // On failure, the whole plan is printed to show how the table was read.
        EXPECT_TRUE(plan.contains(u"USING INDEX"_s)) << plan.toStdString();
    }
}

}  // namespace
