// PL/SQL blocks as a suite developer writes them: declarations, control flow,
// SQL inside, cursors, exceptions, transactions, dynamic SQL and DBMS_OUTPUT.
// Each case is a block with what Oracle prints for it: the DBMS_OUTPUT lines
// (joined by '|') or the error text.
#include "EngineFixture.h"

#include <QSet>
#include <thread>

using namespace norva;
using namespace norva::test;
using namespace Qt::StringLiterals;

namespace {

struct Case {
    const char* name;
    const char16_t* block;
    const char16_t* expected;  // output lines joined by '|', or the whole error text
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class Plsql : public EngineTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        exec(u"CREATE TABLE NORVA_FIS.CONTA (ID NUMBER PRIMARY KEY, NOME VARCHAR2(20), SALDO NUMBER(10,2))"_s);
        exec(u"INSERT INTO NORVA_FIS.CONTA VALUES (1, 'caixa', 100)"_s);
        exec(u"INSERT INTO NORVA_FIS.CONTA VALUES (2, 'banco', 250.5)"_s);
        exec(u"INSERT INTO NORVA_FIS.CONTA VALUES (3, 'fornecedores', NULL)"_s);
        db_->enableOutput(true);
    }

    // What the block printed, or its error.
    QString outcome(const QString& block)
    {
        try {
            exec(block);
        } catch (const engine::OracleError& e) {
            return e.text();
        }
        return db_->takeOutput().join(u'|');
    }

    QString ids() { return query(u"SELECT ID FROM NORVA_FIS.CONTA ORDER BY ID"_s); }
};

TEST_P(Plsql, PrintsWhatOraclePrints)
{
    EXPECT_EQ(outcome(QString::fromUtf16(GetParam().block)), QString::fromUtf16(GetParam().expected));
}

const Case declarations[] = {
    {"defaults and constants",
     u"DECLARE\n  n NUMBER := 5;\n  c CONSTANT VARCHAR2(10) := 'abc';\n  d NUMBER DEFAULT 2;\n"
     u"BEGIN\n  DBMS_OUTPUT.PUT_LINE(n * d || c);\nEND;",
     u"10abc"},
    {"an uninitialised variable is NULL",
     u"DECLARE v VARCHAR2(5); BEGIN DBMS_OUTPUT.PUT_LINE(NVL(v, 'nulo')); END;", u"nulo"},
    {"NUMBER(p,s) rounds to its scale", u"DECLARE n NUMBER(5,2) := 3.14159; BEGIN DBMS_OUTPUT.PUT_LINE(n); END;",
     u"3.14"},
    {"PLS_INTEGER rounds half away from zero",
     u"DECLARE i PLS_INTEGER := 2.5; j INTEGER := -2.5; BEGIN DBMS_OUTPUT.PUT_LINE(i || ' ' || j); END;", u"3 -3"},
    {"a number assigned to text is Oracle's text of it",
     u"DECLARE v VARCHAR2(10); BEGIN v := 0.5; DBMS_OUTPUT.PUT_LINE(v); END;", u".5"},
    {"a numeric text assigned to a number",
     u"DECLARE n NUMBER; BEGIN n := '12'; DBMS_OUTPUT.PUT_LINE(n + 1); END;", u"13"},
    {"CHAR pads to its length", u"DECLARE c CHAR(5) := 'ab'; BEGIN DBMS_OUTPUT.PUT_LINE('[' || c || ']'); END;",
     u"[ab   ]"},
    {"BOOLEAN from a comparison",
     u"DECLARE b BOOLEAN := 1 > 2; BEGIN IF NOT b THEN DBMS_OUTPUT.PUT_LINE('falso'); END IF; END;", u"falso"},
    {"%TYPE of a variable keeps its scale",
     u"DECLARE a NUMBER(4,1) := 2.25; b a%TYPE := 7.77; BEGIN DBMS_OUTPUT.PUT_LINE(b); END;", u"7.8"},
    {"%ROWTYPE of a table",
     u"DECLARE r NORVA_FIS.CONTA%ROWTYPE;\nBEGIN\n  SELECT * INTO r FROM NORVA_FIS.CONTA WHERE ID = 2;\n"
     u"  DBMS_OUTPUT.PUT_LINE(r.NOME || ' ' || r.SALDO);\nEND;",
     u"banco 250.5"},
    {"a text too long for its variable",
     u"DECLARE\n  v VARCHAR2(3) := 'abcd';\nBEGIN\n  NULL;\nEND;",
     u"ORA-06502: PL/SQL: numeric or value error: character string buffer too small\nORA-06512: at line 2"},
    {"a number too large for its precision", u"DECLARE\n  n NUMBER(3) := 1234;\nBEGIN\n  NULL;\nEND;",
     u"ORA-06502: PL/SQL: numeric or value error: number precision too large\nORA-06512: at line 2"},
    {"a text that is no number", u"DECLARE\n  n NUMBER;\nBEGIN\n  n := 'x1';\nEND;",
     u"ORA-06502: PL/SQL: numeric or value error: character to number conversion error\nORA-06512: at line 4"},
    {"NULL into NOT NULL", u"DECLARE\n  n NUMBER NOT NULL := 1;\nBEGIN\n  n := NULL;\nEND;",
     u"ORA-06502: PL/SQL: numeric or value error\nORA-06512: at line 4"},
    {"PLS_INTEGER overflow", u"DECLARE\n  i PLS_INTEGER;\nBEGIN\n  i := 3000000000;\nEND;",
     u"ORA-01426: numeric overflow\nORA-06512: at line 4"},
    {"NOT NULL needs a value", u"DECLARE\n  n NUMBER NOT NULL;\nBEGIN\n  NULL;\nEND;",
     u"ORA-06550: line 2, column 3:\nPLS-00218: a variable declared NOT NULL must have an initialization assignment\n"
     u"ORA-06550: line 2, column 3:\nPL/SQL: Item ignored"},
    {"a constant is no assignment target", u"DECLARE\n  c CONSTANT NUMBER := 1;\nBEGIN\n  c := 2;\nEND;",
     u"ORA-06550: line 4, column 3:\nPLS-00363: expression 'C' cannot be used as an assignment target\n"
     u"ORA-06550: line 4, column 3:\nPL/SQL: Statement ignored"},
    {"an undeclared target", u"BEGIN\n  x := 1;\nEND;",
     u"ORA-06550: line 2, column 3:\nPLS-00201: identifier 'X' must be declared\n"
     u"ORA-06550: line 2, column 3:\nPL/SQL: Statement ignored"},
    {"an undeclared name in an expression", u"DECLARE\n  n NUMBER;\nBEGIN\n  n := 1 + y;\nEND;",
     u"ORA-06550: line 4, column 12:\nPLS-00201: identifier 'Y' must be declared\n"
     u"ORA-06550: line 4, column 3:\nPL/SQL: Statement ignored"},
    {"an unknown type", u"DECLARE\n  n NUMERO;\nBEGIN\n  NULL;\nEND;",
     u"ORA-06550: line 2, column 5:\nPLS-00201: identifier 'NUMERO' must be declared\n"
     u"ORA-06550: line 2, column 5:\nPL/SQL: Item ignored"},
};
INSTANTIATE_TEST_SUITE_P(Declarations, Plsql, ::testing::ValuesIn(declarations));

const Case controlFlow[] = {
    {"IF, ELSIF and ELSE",
     u"BEGIN\n  FOR i IN 1..3 LOOP\n    IF i = 1 THEN DBMS_OUTPUT.PUT_LINE('um');\n"
     u"    ELSIF i = 2 THEN DBMS_OUTPUT.PUT_LINE('dois');\n    ELSE DBMS_OUTPUT.PUT_LINE('outro');\n"
     u"    END IF;\n  END LOOP;\nEND;",
     u"um|dois|outro"},
    {"a NULL condition is not true",
     u"DECLARE n NUMBER; BEGIN IF n = 1 THEN DBMS_OUTPUT.PUT_LINE('sim'); ELSE DBMS_OUTPUT.PUT_LINE('senao'); "
     u"END IF; END;",
     u"senao"},
    {"simple CASE",
     u"DECLARE g CHAR(1) := 'B'; BEGIN CASE g WHEN 'A' THEN DBMS_OUTPUT.PUT_LINE('otimo'); "
     u"WHEN 'B' THEN DBMS_OUTPUT.PUT_LINE('bom'); ELSE DBMS_OUTPUT.PUT_LINE('?'); END CASE; END;",
     u"bom"},
    {"searched CASE",
     u"DECLARE n NUMBER := 15; BEGIN CASE WHEN n < 10 THEN DBMS_OUTPUT.PUT_LINE('pequeno'); "
     u"WHEN n < 20 THEN DBMS_OUTPUT.PUT_LINE('medio'); END CASE; END;",
     u"medio"},
    {"CASE without a match nor ELSE", u"DECLARE\n  n NUMBER := 5;\nBEGIN\n  CASE n WHEN 1 THEN NULL; END CASE;\nEND;",
     u"ORA-06592: CASE not found while executing CASE statement\nORA-06512: at line 4"},
    {"LOOP with EXIT WHEN",
     u"DECLARE i NUMBER := 0; BEGIN LOOP i := i + 1; EXIT WHEN i >= 3; END LOOP; DBMS_OUTPUT.PUT_LINE(i); END;",
     u"3"},
    {"WHILE", u"DECLARE i NUMBER := 1; BEGIN WHILE i < 100 LOOP i := i * 3; END LOOP; DBMS_OUTPUT.PUT_LINE(i); END;",
     u"243"},
    {"FOR REVERSE", u"BEGIN FOR i IN REVERSE 1..3 LOOP DBMS_OUTPUT.PUT_LINE(i); END LOOP; END;", u"3|2|1"},
    {"FOR over an empty range", u"BEGIN FOR i IN 5..1 LOOP DBMS_OUTPUT.PUT_LINE(i); END LOOP; END;", u""},
    {"FOR bounds from expressions are read once",
     u"DECLARE n NUMBER := 2; BEGIN FOR i IN n-1..n*2 LOOP n := 10; DBMS_OUTPUT.PUT(i); END LOOP; "
     u"DBMS_OUTPUT.NEW_LINE; END;",
     u"1234"},
    {"CONTINUE WHEN",
     u"BEGIN FOR i IN 1..6 LOOP CONTINUE WHEN MOD(i, 2) = 0; DBMS_OUTPUT.PUT_LINE(i); END LOOP; END;", u"1|3|5"},
    {"EXIT of an outer loop by its label",
     u"BEGIN <<fora>> FOR i IN 1..3 LOOP FOR j IN 1..3 LOOP EXIT fora WHEN i * j = 4; "
     u"DBMS_OUTPUT.PUT(i * j || ' '); END LOOP; END LOOP fora; DBMS_OUTPUT.NEW_LINE; END;",
     u"1 2 3 2 "},
    {"RETURN ends the block",
     u"BEGIN DBMS_OUTPUT.PUT_LINE('a'); RETURN; DBMS_OUTPUT.PUT_LINE('b'); END;", u"a"},
    {"nested blocks see the outer variables",
     u"DECLARE n NUMBER := 1; BEGIN DECLARE m NUMBER := n + 1; BEGIN n := m * 10; END; DBMS_OUTPUT.PUT_LINE(n); END;",
     u"20"},
    {"a FOR index is no assignment target", u"BEGIN\n  FOR i IN 1..2 LOOP\n    i := 5;\n  END LOOP;\nEND;",
     u"ORA-06550: line 3, column 5:\nPLS-00363: expression 'I' cannot be used as an assignment target\n"
     u"ORA-06550: line 3, column 5:\nPL/SQL: Statement ignored"},
    {"EXIT outside a loop", u"BEGIN\n  EXIT;\nEND;",
     u"ORA-06550: line 2, column 3:\nPLS-00376: illegal EXIT/CONTINUE statement; it must appear inside a loop\n"
     u"ORA-06550: line 2, column 3:\nPL/SQL: Statement ignored"},
    {"a missing END IF points at what follows", u"BEGIN\n  IF 1 = 1 THEN\n    NULL;\nEND;",
     u"ORA-06550: line 4, column 4:\nPLS-00103: Encountered the symbol \";\"\n"
     u"ORA-06550: line 4, column 4:\nPL/SQL: Statement ignored"},
};
INSTANTIATE_TEST_SUITE_P(ControlFlow, Plsql, ::testing::ValuesIn(controlFlow));

const Case sqlInside[] = {
    {"SELECT INTO with a variable in WHERE",
     u"DECLARE n VARCHAR2(20); k NUMBER := 2; BEGIN SELECT NOME INTO n FROM NORVA_FIS.CONTA WHERE ID = k; "
     u"DBMS_OUTPUT.PUT_LINE(n); END;",
     u"banco"},
    {"SELECT INTO several variables",
     u"DECLARE n VARCHAR2(20); s NUMBER; BEGIN SELECT NOME, SALDO INTO n, s FROM NORVA_FIS.CONTA WHERE ID = 1; "
     u"DBMS_OUTPUT.PUT_LINE(n || '=' || s); END;",
     u"caixa=100"},
    {"SELECT INTO without a row",
     u"DECLARE\n  n NUMBER;\nBEGIN\n  SELECT ID INTO n FROM NORVA_FIS.CONTA WHERE ID = 9;\nEND;",
     u"ORA-01403: no data found\nORA-06512: at line 4"},
    {"SELECT INTO with several rows", u"DECLARE\n  n NUMBER;\nBEGIN\n  SELECT ID INTO n FROM NORVA_FIS.CONTA;\nEND;",
     u"ORA-01422: exact fetch returns more than requested number of rows\nORA-06512: at line 4"},
    {"SELECT INTO too few targets",
     u"DECLARE\n  n NUMBER;\nBEGIN\n  SELECT ID, NOME INTO n FROM NORVA_FIS.CONTA WHERE ID = 1;\nEND;",
     u"ORA-06550: line 4, column 3:\nPL/SQL: ORA-00913: too many values\nORA-06550: line 4, column 3:\n"
     u"PL/SQL: SQL Statement ignored"},
    {"a SELECT without INTO", u"BEGIN\n  SELECT ID FROM NORVA_FIS.CONTA;\nEND;",
     u"ORA-06550: line 2, column 3:\nPLS-00428: an INTO clause is expected in this SELECT statement\n"
     u"ORA-06550: line 2, column 3:\nPL/SQL: Statement ignored"},
    {"SQL%ROWCOUNT, %FOUND and %NOTFOUND after DML",
     u"BEGIN UPDATE NORVA_FIS.CONTA SET SALDO = 0 WHERE ID < 3; DBMS_OUTPUT.PUT_LINE(SQL%ROWCOUNT); "
     u"IF SQL%FOUND THEN DBMS_OUTPUT.PUT_LINE('achou'); END IF; DELETE NORVA_FIS.CONTA WHERE ID = 9; "
     u"IF SQL%NOTFOUND THEN DBMS_OUTPUT.PUT_LINE('nada'); END IF; END;",
     u"2|achou|nada"},
    // In SQL a column wins over a variable of the same name, as in Oracle.
    {"a column and a variable of the same name",
     u"DECLARE saldo NUMBER := 7; BEGIN UPDATE NORVA_FIS.CONTA SET SALDO = saldo WHERE ID = 3; "
     u"SELECT SALDO INTO saldo FROM NORVA_FIS.CONTA WHERE ID = 3; DBMS_OUTPUT.PUT_LINE(NVL(TO_CHAR(saldo), 'nulo')); "
     u"END;",
     u"nulo"},
    {"WHERE ID = id compares the column with itself",
     u"DECLARE\n  id NUMBER := 2;\n  n VARCHAR2(20);\nBEGIN\n  SELECT NOME INTO n FROM NORVA_FIS.CONTA WHERE ID = id;\nEND;",
     u"ORA-01422: exact fetch returns more than requested number of rows\nORA-06512: at line 5"},
    {"a variable that is no column of the statement",
     u"DECLARE minimo NUMBER := 2; total NUMBER; BEGIN SELECT COUNT(*) INTO total FROM NORVA_FIS.CONTA "
     u"WHERE ID >= minimo AND NOME IS NOT NULL; INSERT INTO NORVA_FIS.CONTA (ID, NOME) VALUES (total + 10, 'x'); "
     u"SELECT ID INTO total FROM NORVA_FIS.CONTA WHERE NOME = 'x'; DBMS_OUTPUT.PUT_LINE(total); END;",
     u"12"},
    {"INSERT with RETURNING INTO",
     u"DECLARE n VARCHAR2(20); BEGIN INSERT INTO NORVA_FIS.CONTA (ID, NOME) VALUES (4, 'estoque') "
     u"RETURNING NOME INTO n; DBMS_OUTPUT.PUT_LINE(n); END;",
     u"estoque"},
    {"UPDATE with RETURNING INTO",
     u"DECLARE s NUMBER; BEGIN UPDATE NORVA_FIS.CONTA SET SALDO = SALDO + 1 WHERE ID = 2 RETURNING SALDO INTO s; "
     u"DBMS_OUTPUT.PUT_LINE(s); END;",
     u"251.5"},
    {"a cursor with a parameter, OPEN, FETCH and CLOSE",
     u"DECLARE\n  CURSOR c (minimo NUMBER) IS SELECT ID, NOME FROM NORVA_FIS.CONTA WHERE ID >= minimo ORDER BY ID;\n"
     u"  i NUMBER; n VARCHAR2(20);\nBEGIN\n  OPEN c(2);\n  LOOP\n    FETCH c INTO i, n;\n    EXIT WHEN c%NOTFOUND;\n"
     u"    DBMS_OUTPUT.PUT_LINE(c%ROWCOUNT || ':' || n);\n  END LOOP;\n  CLOSE c;\n"
     u"  IF NOT c%ISOPEN THEN DBMS_OUTPUT.PUT_LINE('fechado'); END IF;\nEND;",
     u"1:banco|2:fornecedores|fechado"},
    {"a cursor FOR loop over a query",
     u"BEGIN FOR r IN (SELECT ID, NOME FROM NORVA_FIS.CONTA ORDER BY ID DESC) LOOP "
     u"DBMS_OUTPUT.PUT_LINE(r.ID || r.NOME); END LOOP; END;",
     u"3fornecedores|2banco|1caixa"},
    {"a cursor FOR loop over a declared cursor and its %ROWTYPE",
     u"DECLARE CURSOR c (n NUMBER) IS SELECT * FROM NORVA_FIS.CONTA WHERE ID <= n ORDER BY ID; "
     u"ultimo c%ROWTYPE; BEGIN FOR r IN c(2) LOOP ultimo := NULL; DBMS_OUTPUT.PUT_LINE(r.NOME); END LOOP; END;",
     u"caixa|banco"},
    {"a cursor reads the rows as they were when it opened",
     u"DECLARE CURSOR c IS SELECT ID FROM NORVA_FIS.CONTA ORDER BY ID; i NUMBER; BEGIN OPEN c; "
     u"DELETE NORVA_FIS.CONTA; LOOP FETCH c INTO i; EXIT WHEN c%NOTFOUND; DBMS_OUTPUT.PUT(i); END LOOP; "
     u"CLOSE c; DBMS_OUTPUT.NEW_LINE; END;",
     u"123"},
    {"rows updated inside a cursor loop are visited once",
     u"BEGIN FOR r IN (SELECT ID FROM NORVA_FIS.CONTA) LOOP UPDATE NORVA_FIS.CONTA SET ID = ID + 10 "
     u"WHERE ID = r.ID; END LOOP; FOR r IN (SELECT ID FROM NORVA_FIS.CONTA ORDER BY ID) LOOP "
     u"DBMS_OUTPUT.PUT(r.ID || ' '); END LOOP; DBMS_OUTPUT.NEW_LINE; END;",
     u"11 12 13 "},
    {"opening an open cursor",
     u"DECLARE\n  CURSOR c IS SELECT ID FROM NORVA_FIS.CONTA;\nBEGIN\n  OPEN c;\n  OPEN c;\nEND;",
     u"ORA-06511: PL/SQL: cursor already open\nORA-06512: at line 5"},
    {"fetching from a closed cursor",
     u"DECLARE\n  CURSOR c IS SELECT ID FROM NORVA_FIS.CONTA;\n  i NUMBER;\nBEGIN\n  FETCH c INTO i;\nEND;",
     u"ORA-01001: invalid cursor\nORA-06512: at line 5"},
    {"a sequence inside a block",
     u"DECLARE n NUMBER; BEGIN EXECUTE IMMEDIATE 'CREATE SEQUENCE SQ_BLOCO START WITH 7'; "
     u"EXECUTE IMMEDIATE 'SELECT SQ_BLOCO.NEXTVAL FROM DUAL' INTO n; DBMS_OUTPUT.PUT_LINE(n); END;",
     u"7"},
};
INSTANTIATE_TEST_SUITE_P(SqlInside, Plsql, ::testing::ValuesIn(sqlInside));

const Case exceptions[] = {
    {"NO_DATA_FOUND handled, with SQLCODE and SQLERRM",
     u"DECLARE n NUMBER; BEGIN SELECT ID INTO n FROM NORVA_FIS.CONTA WHERE ID = 9; "
     u"EXCEPTION WHEN NO_DATA_FOUND THEN DBMS_OUTPUT.PUT_LINE(SQLCODE || ' ' || SQLERRM); END;",
     u"100 ORA-01403: no data found"},
    {"TOO_MANY_ROWS handled",
     u"DECLARE n NUMBER; BEGIN SELECT ID INTO n FROM NORVA_FIS.CONTA; "
     u"EXCEPTION WHEN TOO_MANY_ROWS THEN DBMS_OUTPUT.PUT_LINE(SQLCODE); END;",
     u"-1422"},
    {"ZERO_DIVIDE", u"DECLARE n NUMBER; BEGIN n := 1 / 0; EXCEPTION WHEN ZERO_DIVIDE THEN "
                    u"DBMS_OUTPUT.PUT_LINE(SQLERRM); END;",
     u"ORA-01476: divisor is equal to zero"},
    {"DUP_VAL_ON_INDEX",
     u"BEGIN INSERT INTO NORVA_FIS.CONTA (ID) VALUES (1); EXCEPTION WHEN DUP_VAL_ON_INDEX THEN "
     u"DBMS_OUTPUT.PUT_LINE(SQLCODE); END;",
     u"-1"},
    {"VALUE_ERROR from a conversion in PL/SQL",
     u"DECLARE n NUMBER; BEGIN n := TO_NUMBER('abc'); EXCEPTION WHEN VALUE_ERROR THEN "
     u"DBMS_OUTPUT.PUT_LINE('valor'); END;",
     u"valor"},
    {"INVALID_NUMBER from a conversion in SQL",
     u"DECLARE n NUMBER; BEGIN SELECT TO_NUMBER('abc') INTO n FROM DUAL; EXCEPTION WHEN INVALID_NUMBER THEN "
     u"DBMS_OUTPUT.PUT_LINE(SQLCODE); END;",
     u"-1722"},
    {"CURSOR_ALREADY_OPEN and INVALID_CURSOR handled",
     u"DECLARE CURSOR c IS SELECT ID FROM NORVA_FIS.CONTA; BEGIN OPEN c; BEGIN OPEN c; EXCEPTION WHEN "
     u"CURSOR_ALREADY_OPEN THEN DBMS_OUTPUT.PUT_LINE('aberto'); END; CLOSE c; CLOSE c; "
     u"EXCEPTION WHEN INVALID_CURSOR THEN DBMS_OUTPUT.PUT_LINE('invalido'); END;",
     u"aberto|invalido"},
    {"a user exception raised and handled",
     u"DECLARE sem_saldo EXCEPTION; BEGIN RAISE sem_saldo; EXCEPTION WHEN sem_saldo THEN "
     u"DBMS_OUTPUT.PUT_LINE(SQLCODE || ' ' || SQLERRM); END;",
     u"1 User-Defined Exception"},
    {"a user exception unhandled", u"DECLARE\n  sem_saldo EXCEPTION;\nBEGIN\n  RAISE sem_saldo;\nEND;",
     u"ORA-06510: PL/SQL: unhandled user-defined exception\nORA-06512: at line 4"},
    {"PRAGMA EXCEPTION_INIT names an Oracle error",
     u"DECLARE duplicada EXCEPTION; PRAGMA EXCEPTION_INIT(duplicada, -1); BEGIN "
     u"INSERT INTO NORVA_FIS.CONTA (ID) VALUES (2); EXCEPTION WHEN duplicada THEN DBMS_OUTPUT.PUT_LINE('dup'); END;",
     u"dup"},
    {"RAISE_APPLICATION_ERROR unhandled",
     u"BEGIN\n  RAISE_APPLICATION_ERROR(-20010, 'Saldo insuficiente');\nEND;",
     u"ORA-20010: Saldo insuficiente\nORA-06512: at line 2"},
    {"RAISE_APPLICATION_ERROR handled by its code",
     u"DECLARE e EXCEPTION; PRAGMA EXCEPTION_INIT(e, -20010); BEGIN RAISE_APPLICATION_ERROR(-20010, 'x'); "
     u"EXCEPTION WHEN e THEN DBMS_OUTPUT.PUT_LINE(SQLCODE || ' ' || SQLERRM); END;",
     u"-20010 ORA-20010: x"},
    {"RAISE_APPLICATION_ERROR outside its range", u"BEGIN\n  RAISE_APPLICATION_ERROR(-1, 'x');\nEND;",
     u"ORA-21000: error number argument to raise_application_error of -1 is out of range\nORA-06512: at line 2"},
    {"WHEN OTHERS catches anything",
     u"BEGIN RAISE_APPLICATION_ERROR(-20001, 'um'); EXCEPTION WHEN NO_DATA_FOUND THEN NULL; "
     u"WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE('outros ' || SQLCODE); END;",
     u"outros -20001"},
    {"an exception goes out through blocks without a handler for it",
     u"BEGIN BEGIN BEGIN RAISE NO_DATA_FOUND; EXCEPTION WHEN ZERO_DIVIDE THEN NULL; END; END; "
     u"EXCEPTION WHEN NO_DATA_FOUND THEN DBMS_OUTPUT.PUT_LINE('fora'); END;",
     u"fora"},
    {"a re-raise goes on to the outer handler",
     u"BEGIN BEGIN RAISE ZERO_DIVIDE; EXCEPTION WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE('dentro'); RAISE; END; "
     u"EXCEPTION WHEN ZERO_DIVIDE THEN DBMS_OUTPUT.PUT_LINE('fora'); END;",
     u"dentro|fora"},
    {"an unhandled re-raise points at the RAISE",
     u"DECLARE\n  n NUMBER;\nBEGIN\n  n := 1 / 0;\nEXCEPTION\n  WHEN OTHERS THEN\n    RAISE;\nEND;",
     u"ORA-01476: divisor is equal to zero\nORA-06512: at line 7"},
    {"a declaration's failure is the outer block's to handle",
     u"BEGIN DECLARE v VARCHAR2(2) := 'abc'; BEGIN NULL; EXCEPTION WHEN VALUE_ERROR THEN "
     u"DBMS_OUTPUT.PUT_LINE('interno'); END; EXCEPTION WHEN VALUE_ERROR THEN DBMS_OUTPUT.PUT_LINE('externo'); END;",
     u"externo"},
    {"a failure inside a handler goes out",
     u"BEGIN BEGIN RAISE NO_DATA_FOUND; EXCEPTION WHEN NO_DATA_FOUND THEN RAISE ZERO_DIVIDE; "
     u"WHEN ZERO_DIVIDE THEN DBMS_OUTPUT.PUT_LINE('mesmo'); END; EXCEPTION WHEN ZERO_DIVIDE THEN "
     u"DBMS_OUTPUT.PUT_LINE('externo'); END;",
     u"externo"},
    {"SQLCODE outside a handler", u"BEGIN DBMS_OUTPUT.PUT_LINE(SQLCODE || ' ' || SQLERRM); END;",
     u"0 ORA-0000: normal, successful completion"},
    {"RAISE without a name outside a handler", u"BEGIN\n  RAISE;\nEND;",
     u"ORA-06550: line 2, column 3:\nPLS-00367: a RAISE statement with no exception name must be inside an "
     u"exception handler\nORA-06550: line 2, column 3:\nPL/SQL: Statement ignored"},
    {"an unknown exception name", u"BEGIN\n  NULL;\nEXCEPTION\n  WHEN SEM_NOME THEN NULL;\nEND;",
     u"ORA-06550: line 4, column 8:\nPLS-00201: identifier 'SEM_NOME' must be declared\n"
     u"ORA-06550: line 4, column 8:\nPL/SQL: Statement ignored"},
};
INSTANTIATE_TEST_SUITE_P(Exceptions, Plsql, ::testing::ValuesIn(exceptions));

const Case dynamicSql[] = {
    {"DDL, then DML with USING, then a query INTO",
     u"DECLARE n NUMBER; BEGIN EXECUTE IMMEDIATE 'CREATE TABLE NORVA_FIS.TEMP_X (A NUMBER)'; "
     u"EXECUTE IMMEDIATE 'INSERT INTO NORVA_FIS.TEMP_X VALUES (:1)' USING 41; "
     u"EXECUTE IMMEDIATE 'SELECT A + :1 FROM NORVA_FIS.TEMP_X' INTO n USING 1; DBMS_OUTPUT.PUT_LINE(n); END;",
     u"42"},
    {"SQL%ROWCOUNT after dynamic DML",
     u"BEGIN EXECUTE IMMEDIATE 'UPDATE NORVA_FIS.CONTA SET SALDO = 1'; DBMS_OUTPUT.PUT_LINE(SQL%ROWCOUNT); END;",
     u"3"},
    {"a dynamic query without a row",
     u"DECLARE\n  n NUMBER;\nBEGIN\n  EXECUTE IMMEDIATE 'SELECT ID FROM NORVA_FIS.CONTA WHERE ID = 0' INTO n;\nEND;",
     u"ORA-01403: no data found\nORA-06512: at line 4"},
    {"a dynamic text's failure can be handled",
     u"BEGIN EXECUTE IMMEDIATE 'SELECT * FROM NORVA_FIS.NADA'; EXCEPTION WHEN OTHERS THEN "
     u"DBMS_OUTPUT.PUT_LINE(SQLCODE); END;",
     u"-942"},
    {"a NULL text", u"DECLARE\n  t VARCHAR2(10);\nBEGIN\n  EXECUTE IMMEDIATE t;\nEND;",
     u"ORA-06535: statement string in EXECUTE IMMEDIATE is NULL or 0 length\nORA-06512: at line 4"},
};
INSTANTIATE_TEST_SUITE_P(DynamicSql, Plsql, ::testing::ValuesIn(dynamicSql));

const Case output[] = {
    {"PUT, PUT_LINE and NEW_LINE",
     u"BEGIN DBMS_OUTPUT.PUT('a'); DBMS_OUTPUT.PUT('b'); DBMS_OUTPUT.NEW_LINE; DBMS_OUTPUT.PUT_LINE(NULL); "
     u"DBMS_OUTPUT.PUT_LINE(2.50); END;",
     u"ab||2.5"},
    {"DISABLE drops what is buffered",
     u"BEGIN DBMS_OUTPUT.PUT_LINE('perdido'); DBMS_OUTPUT.DISABLE; DBMS_OUTPUT.PUT_LINE('ignorado'); "
     u"DBMS_OUTPUT.ENABLE; DBMS_OUTPUT.PUT_LINE('visto'); END;",
     u"visto"},
};
INSTANTIATE_TEST_SUITE_P(Output, Plsql, ::testing::ValuesIn(output));

// --- what the block leaves behind -----------------------------------------------

TEST_F(Plsql, AHandledFailureKeepsTheWorkBeforeIt)
{
    exec(u"DECLARE n NUMBER; BEGIN INSERT INTO NORVA_FIS.CONTA (ID) VALUES (4); "
         u"SELECT ID INTO n FROM NORVA_FIS.CONTA WHERE ID = 9; EXCEPTION WHEN NO_DATA_FOUND THEN NULL; END;"_s);
    EXPECT_EQ(ids(), u"1;2;3;4"_s);
}

TEST_F(Plsql, AnUnhandledFailureUndoesTheWholeBlockButNotWhatItCommitted)
{
    const QString error = outcome(u"BEGIN INSERT INTO NORVA_FIS.CONTA (ID) VALUES (4); COMMIT; "
                                  u"INSERT INTO NORVA_FIS.CONTA (ID) VALUES (5); RAISE NO_DATA_FOUND; END;"_s);
    EXPECT_TRUE(error.startsWith(u"ORA-01403"_s)) << error.toStdString();
    EXPECT_EQ(ids(), u"1;2;3;4"_s);
}

TEST_F(Plsql, RollbackToASavepointUndoesOnlyWhatFollowedIt)
{
    exec(u"BEGIN INSERT INTO NORVA_FIS.CONTA (ID) VALUES (4); SAVEPOINT antes; "
         u"INSERT INTO NORVA_FIS.CONTA (ID) VALUES (5); ROLLBACK TO antes; "
         u"INSERT INTO NORVA_FIS.CONTA (ID) VALUES (6); ROLLBACK TO SAVEPOINT antes; END;"_s);
    EXPECT_EQ(ids(), u"1;2;3;4"_s);
    EXPECT_EQ(outcome(u"BEGIN\n  ROLLBACK TO nunca;\nEND;"_s),
              u"ORA-01086: savepoint 'NUNCA' never established in this session or is invalid\nORA-06512: at line 2"_s);
}

// The caller's transaction ends with the ROLLBACK; what follows it is the
// block's own work, committed as the block ends like any statement's.
TEST_F(Plsql, RollbackInsideTheBlockUndoesTheCallersTransaction)
{
    db_->beginTransaction();
    exec(u"INSERT INTO NORVA_FIS.CONTA (ID) VALUES (4)"_s);
    exec(u"BEGIN INSERT INTO NORVA_FIS.CONTA (ID) VALUES (5); ROLLBACK; INSERT INTO NORVA_FIS.CONTA (ID) VALUES (6); "
         u"END;"_s);
    EXPECT_FALSE(db_->inTransaction());
    EXPECT_EQ(ids(), u"1;2;3;6"_s);
}

TEST_F(Plsql, ABlockRunsAgainWithNewBindsAndFreshVariables)
{
    engine::Statement block(db_, u"DECLARE total NUMBER := 0; BEGIN FOR r IN (SELECT ID FROM NORVA_FIS.CONTA "
                                 u"WHERE ID <= :ate) LOOP total := total + r.ID; END LOOP; "
                                 u"DBMS_OUTPUT.PUT_LINE(total); END;"_s);
    for (int limit : {1, 3}) {
        block.bind(u"ate"_s, limit);
        block.execute();
    }
    EXPECT_EQ(db_->takeOutput().join(u'|'), u"1|6"_s);
}

TEST_F(Plsql, OutputIsKeptOnlyWhileEnabledAndSurvivesAFailure)
{
    db_->enableOutput(false);
    exec(u"BEGIN DBMS_OUTPUT.PUT_LINE('sem servidor'); END;"_s);
    db_->enableOutput(true);
    EXPECT_TRUE(db_->takeOutput().isEmpty());
    outcome(u"BEGIN DBMS_OUTPUT.PUT_LINE('antes'); RAISE ZERO_DIVIDE; END;"_s);
    EXPECT_EQ(db_->takeOutput(), QStringList{u"antes"_s});
}

// --- sequences -------------------------------------------------------------------

struct SequenceCase {
    const char* name;
    const char16_t* definition;
    const char16_t* values;  // successive NEXTVALs, or the error
};

void PrintTo(const SequenceCase& c, std::ostream* os)
{
    *os << c.name;
}

class Sequences : public EngineTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(Sequences, HandOutOraclesValues)
{
    QStringList values;
    try {
        exec(QString::fromUtf16(GetParam().definition));
        for (int k = 0; k < 4; ++k)
            values << query(u"SELECT SQ.NEXTVAL FROM DUAL"_s);
    } catch (const engine::OracleError& e) {
        values << e.text();
    }
    EXPECT_EQ(values.join(u' '), QString::fromUtf16(GetParam().values));
}

const SequenceCase sequenceCases[] = {
    {"defaults", u"CREATE SEQUENCE SQ", u"1 2 3 4"},
    {"start and increment", u"CREATE SEQUENCE SQ START WITH 10 INCREMENT BY 5 CACHE 20 NOORDER", u"10 15 20 25"},
    {"descending", u"CREATE SEQUENCE SQ INCREMENT BY -1", u"-1 -2 -3 -4"},
    {"cycle", u"CREATE SEQUENCE SQ MINVALUE 1 MAXVALUE 3 CYCLE NOCACHE", u"1 2 3 1"},
    {"past MAXVALUE", u"CREATE SEQUENCE SQ MAXVALUE 2",
     u"1 2 ORA-08004: sequence SQ.NEXTVAL exceeds MAXVALUE and cannot be instantiated"},
    {"increment zero", u"CREATE SEQUENCE SQ INCREMENT BY 0", u"ORA-04002: INCREMENT must be a non-zero integer"},
    {"start below MINVALUE", u"CREATE SEQUENCE SQ START WITH 1 MINVALUE 5",
     u"ORA-04006: START WITH cannot be less than MINVALUE"},
    {"MINVALUE over MAXVALUE", u"CREATE SEQUENCE SQ MINVALUE 5 MAXVALUE 5",
     u"ORA-04004: MINVALUE must be less than MAXVALUE"},
    {"CACHE of one", u"CREATE SEQUENCE SQ CACHE 1", u"ORA-04010: the number of values to CACHE must be greater than 1"},
};
INSTANTIATE_TEST_SUITE_P(Sequences, Sequences, ::testing::ValuesIn(sequenceCases));

TEST_F(EngineTest, SequenceCurrvalIsTheSessionsOwnAndDropRemovesIt)
{
    exec(u"CREATE SEQUENCE NORVA.SQ_LOTE"_s);
    EXPECT_EQ(failure(u"SELECT NORVA.SQ_LOTE.CURRVAL FROM DUAL"_s),
              u"ORA-08002: sequence SQ_LOTE.CURRVAL is not yet defined in this session"_s);
    engine::Statement first(db_, u"SELECT NORVA.SQ_LOTE.NEXTVAL FROM DUAL"_s);
    first.execute();
    EXPECT_EQ(columnNames(first), u"NEXTVAL"_s);
    EXPECT_EQ(rows(first), u"1"_s);
    auto other = open(engine::Session::create());
    EXPECT_EQ(show(other->queryValue(u"SELECT NORVA.SQ_LOTE.NEXTVAL FROM DUAL"_s)), u"2"_s);
    EXPECT_EQ(query(u"SELECT NORVA.SQ_LOTE.CURRVAL FROM DUAL"_s), u"1"_s);
    EXPECT_EQ(failure(u"CREATE SEQUENCE NORVA.SQ_LOTE"_s), u"ORA-00955: name is already used by an existing object"_s);
    exec(u"DROP SEQUENCE NORVA.SQ_LOTE"_s);
    EXPECT_EQ(failure(u"SELECT NORVA.SQ_LOTE.NEXTVAL FROM DUAL"_s), u"ORA-02289: sequence does not exist"_s);
    EXPECT_EQ(failure(u"DROP SEQUENCE NORVA.SQ_LOTE"_s), u"ORA-02289: sequence does not exist"_s);
}

TEST_F(EngineTest, SequenceValuesInsideAWritingTransactionAndInInserts)
{
    exec(u"CREATE SEQUENCE SQ"_s);
    exec(u"CREATE TABLE NORVA_FIS.LOTE (ID NUMBER PRIMARY KEY)"_s);
    exec(u"INSERT INTO NORVA_FIS.LOTE VALUES (SQ.NEXTVAL)"_s);
    db_->beginTransaction();
    exec(u"INSERT INTO NORVA_FIS.LOTE VALUES (SQ.NEXTVAL)"_s);
    exec(u"BEGIN INSERT INTO NORVA_FIS.LOTE VALUES (SQ.NEXTVAL); INSERT INTO NORVA_FIS.LOTE VALUES (SQ.CURRVAL + 10); "
         u"END;"_s);
    db_->commit();
    EXPECT_EQ(query(u"SELECT ID FROM NORVA_FIS.LOTE ORDER BY ID"_s), u"1;2;3;13"_s);
}

// Sessions of one file in threads of their own, each taking values as fast
// as it can, outside a transaction and inside writing blocks: none may get a
// value another got.
TEST_F(EngineTest, ConcurrentSessionsNeverGetTheSameSequenceValue)
{
    exec(u"CREATE SEQUENCE SQ"_s);
    exec(u"CREATE TABLE NORVA_FIS.TOMADO (VALOR NUMBER)"_s);
    constexpr int sessions = 4;
    constexpr int each = 100;
    std::vector<std::shared_ptr<engine::Connection>> connections;
    for (int s = 0; s < sessions; ++s)
        connections.push_back(open(engine::Session::create()));
    std::vector<QList<qlonglong>> selected(sessions);
    std::vector<std::thread> threads;
    for (int s = 0; s < sessions; ++s) {
        threads.emplace_back([&, s] {
            auto& connection = connections[size_t(s)];
            for (int k = 0; k < each; ++k) {
                if (k % 2)
                    connection->execute(u"BEGIN INSERT INTO NORVA_FIS.TOMADO VALUES (SQ.NEXTVAL); END;"_s);
                else
                    selected[size_t(s)] << connection->queryValue(u"SELECT SQ.NEXTVAL FROM DUAL"_s).toLongLong();
            }
        });
    }
    for (auto& t : threads)
        t.join();
    QStringList all = query(u"SELECT VALOR FROM NORVA_FIS.TOMADO"_s).split(u';');
    for (const auto& values : selected) {
        for (qlonglong v : values)
            all << QString::number(v);
    }
    EXPECT_EQ(all.size(), sessions * each);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), sessions * each);
}

// --- units the engine does not keep ---------------------------------------------------

TEST_F(EngineTest, StoredUnitsAreRefusedNamingTheLimit)
{
    for (const QString& text :
         {u"CREATE OR REPLACE PROCEDURE P IS BEGIN NULL; END;"_s, u"CREATE FUNCTION F RETURN NUMBER IS BEGIN RETURN 1; END;"_s,
          u"CREATE OR REPLACE PACKAGE BODY PKG IS END;"_s, u"create or replace editionable package pkg is end;"_s}) {
        const QString error = failure(text);
        EXPECT_TRUE(error.startsWith(u"ORA-03001: unimplemented feature: CREATE "_s)) << error.toStdString();
        EXPECT_TRUE(error.contains(u"no stored PL/SQL procedures, functions, packages"_s)) << error.toStdString();
    }
}

}  // namespace
