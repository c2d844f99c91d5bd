// The engine's answers to the Oracle dialect the suite speaks, each checked
// against what Oracle documents for the same statement.
#include "EngineFixture.h"

#include "norva/engine/Routines.h"

using namespace norva;
using namespace norva::test;
using namespace Qt::StringLiterals;

namespace {

void registerTestRoutines()
{
    static const bool done = [] {
        engine::Routines::addFunction(u"NORVA.PKG_TESTE.DOBRO"_s, 1, 1, [](engine::Connection&, const QVariantList& a) {
            return QVariant(a.at(0).toDouble() * 2);
        });
        engine::Routines::addFunction(u"NORVA.PKG_TESTE.RESPOSTA"_s, 0, 0,
                                      [](engine::Connection&, const QVariantList&) { return QVariant(42); });
        return true;
    }();
    (void)done;
}

class OracleSemantics : public EngineTest {
protected:
    void SetUp() override
    {
        registerTestRoutines();
        EngineTest::SetUp();
        exec(u"CREATE TABLE NORVA_FIS.PESSOA (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(60), VALOR NUMBER(12,2),"
             " GRUPO VARCHAR2(10), NASCIMENTO DATE)"_s);
        exec(u"INSERT INTO NORVA_FIS.PESSOA VALUES (1, 'Ana', 10, 'A', DATE '1990-05-01')"_s);
        exec(u"INSERT INTO NORVA_FIS.PESSOA VALUES (2, 'bruno', NULL, 'A', NULL)"_s);
        exec(u"INSERT INTO NORVA_FIS.PESSOA VALUES (3, 'Carla', 2.5, 'B', TO_DATE('31/12/1985 13:45:00', 'DD/MM/YYYY HH24:MI:SS'))"_s);
        exec(u"INSERT INTO NORVA_FIS.PESSOA VALUES (4, 'ação', 7, NULL, NULL)"_s);
    }
};

struct Case {
    const char* what;
    const char16_t* sql;
    const char16_t* expected;
};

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

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.what;
}

class OracleSemanticsCases : public OracleSemantics, public ::testing::WithParamInterface<Case> {};

TEST_P(OracleSemanticsCases, GivesOraclesAnswer)
{
    const Case& c = GetParam();
    EXPECT_EQ(query(QString::fromUtf16(c.sql)), QString::fromUtf16(c.expected)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Dialect, OracleSemanticsCases, ::testing::ValuesIn(cases));

struct HeadingCase {
    const char16_t* sql;
    const char16_t* names;
};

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
};

void PrintTo(const HeadingCase& c, std::ostream* os)
{
    *os << QString::fromUtf16(c.sql).simplified().toStdString();
}

class ColumnHeadings : public OracleSemantics, public ::testing::WithParamInterface<HeadingCase> {};

TEST_P(ColumnHeadings, AreOraclesHeadings)
{
    engine::Statement statement(db_, QString::fromUtf16(GetParam().sql));
    statement.execute();
    EXPECT_EQ(columnNames(statement), QString::fromUtf16(GetParam().names));
}

INSTANTIATE_TEST_SUITE_P(Dialect, ColumnHeadings, ::testing::ValuesIn(headings));

TEST_F(OracleSemantics, DeleteWithoutFrom)
{
    exec(u"DELETE norva_fis.pessoa WHERE id > 2"_s);
    EXPECT_EQ(query(u"SELECT COUNT(*) FROM NORVA_FIS.PESSOA"_s), u"2"_s);
    exec(u"delete NORVA_FIS.PESSOA"_s);
    EXPECT_EQ(query(u"SELECT COUNT(*) FROM NORVA_FIS.PESSOA"_s), u"0"_s);
}

TEST_F(OracleSemantics, PlaceholderNamedSeveralTimesTakesOneValue)
{
    const QString sql = u"SELECT ID FROM NORVA_FIS.PESSOA WHERE ID = DECODE(:CODIGO, 0, ID, :CODIGO) "
                        u"AND :codigo = :Codigo ORDER BY ID"_s;
    EXPECT_EQ(query(sql, {{u"codigo"_s, 3.0}}), u"3"_s);
    EXPECT_EQ(query(sql, {{u":CODIGO"_s, 0.0}}), u"1;2;3;4"_s);
}

TEST_F(OracleSemantics, DigitPlaceholderNames)
{
    EXPECT_EQ(query(u"select upper(:1) || :2 m from dual"_s, {{u"1"_s, u"ab"_s}, {u":2"_s, 7.0}}), u"AB7"_s);
}

TEST_F(OracleSemantics, TypedBindsRoundTrip)
{
    exec(u"INSERT INTO NORVA_FIS.PESSOA VALUES (:id, :nome, :valor, :grupo, :data)"_s,
         {{u"id"_s, 10.0},
          {u"nome"_s, QString()},
          {u"valor"_s, 1.25},
          {u"grupo"_s, QVariant()},
          {u"data"_s, QDateTime(QDate(2026, 3, 1), QTime(23, 59, 58))}});
    EXPECT_EQ(query(u"SELECT ID, NVL(NOME, '-'), VALOR, NVL(GRUPO, '-'), NASCIMENTO FROM NORVA_FIS.PESSOA WHERE ID = 10"_s),
              u"10|-|1.25|-|2026-03-01 23:59:58"_s);
    EXPECT_EQ(query(u"SELECT ID FROM NORVA_FIS.PESSOA WHERE NASCIMENTO BETWEEN :inicio AND :fim"_s,
                    {{u"inicio"_s, QDate(2026, 3, 1)}, {u"fim"_s, QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59))}}),
              u"10"_s);
}

TEST_F(OracleSemantics, InvalidDatesBindAsNull)
{
    EXPECT_EQ(query(u"SELECT NVL(:d, 'nulo'), NVL(:t, 'nulo') FROM DUAL"_s, {{u"d"_s, QDate()}, {u"t"_s, QDateTime()}}),
              u"nulo|nulo"_s);
}

TEST_F(OracleSemantics, MissingBindIsRefused)
{
    EXPECT_EQ(failure(u"SELECT ID FROM NORVA_FIS.PESSOA WHERE ID = :id"_s), u"ORA-01008: not all variables bound"_s);
}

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
    {u"BEGIN NORVA.NAO_EXISTE(1); END;",
     u"ORA-06550: line 1, column 7:\nPLS-00201: identifier 'NORVA.NAO_EXISTE' must be declared\n"
     u"ORA-06550: line 1, column 7:\nPL/SQL: Statement ignored"},
    {u"BEGIN\nDELETE FROM norva_fis.nada;\nEND;",
     u"ORA-06550: line 2, column 1:\nPL/SQL: ORA-00942: table or view does not exist\n"
     u"ORA-06550: line 2, column 1:\nPL/SQL: SQL Statement ignored"},
};

void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << QString::fromUtf16(c.sql).simplified().toStdString();
}

class OracleErrors : public OracleSemantics, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(OracleErrors, CarryOraclesText)
{
    EXPECT_EQ(failure(QString::fromUtf16(GetParam().sql)), QString::fromUtf16(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Dialect, OracleErrors, ::testing::ValuesIn(errors));

}  // namespace
