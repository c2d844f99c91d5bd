// Randomised checks of the statement rewriting: arbitrary and truncated input
// never crashes it, crafted input (NUL bytes, several statements, deep nesting,
// long operator chains) costs time in proportion to its length, and the
// content of a string literal never changes on its way through the engine.
#include "EngineFixture.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include "norva/engine/Testing.h"

using namespace norva;
using namespace norva::test;
using namespace Qt::StringLiterals;

namespace {

const QStringList fragments = {
    u"SELECT "_s, u"FROM "_s, u"WHERE "_s, u"ORDER BY "_s, u"BEGIN "_s, u"END;"_s, u"DUAL"_s, u"ROWNUM"_s, u"= "_s,
    u"1 "_s, u"'"_s, u"''"_s, u"\""_s, u"("_s, u")"_s, u"||"_s, u":a"_s, u":1"_s, u"--"_s, u"/*"_s, u"*/"_s,
    u"."_s, u","_s, u";"_s, u"\n"_s, u" "_s, u"NORVA."_s, u"NORVA_FIS.X"_s, u"DECODE("_s, u"CASE "_s, u"WHEN "_s,
    u"THEN "_s, u"ELSE "_s, u"OVER("_s, u"PARTITION BY "_s, u"DESC "_s, u"DELETE "_s, u"SET ROLE "_s,
    u"IDENTIFIED BY "_s, u"CREATE GLOBAL TEMPORARY TABLE "_s, u"DATE "_s, u"SYSDATE "_s, u"-"_s, u"*"_s, u"ç"_s,
    u"/"_s, u"NULL "_s, u"UNION ALL "_s,
    // PL/SQL
    u"DECLARE "_s, u"v NUMBER"_s, u"c CURSOR "_s, u"IS "_s, u":= "_s, u"IF "_s, u"ELSIF "_s, u"END IF;"_s,
    u"LOOP "_s, u"END LOOP;"_s, u"FOR i IN "_s, u"1..3 "_s, u"REVERSE "_s, u"WHILE "_s, u"EXIT "_s, u"INTO "_s,
    u"EXCEPTION "_s, u"OTHERS "_s, u"RAISE "_s, u"PRAGMA EXCEPTION_INIT("_s, u"<<"_s, u">>"_s, u"%ROWTYPE"_s,
    u"%TYPE"_s, u"SQL%ROWCOUNT"_s, u"OPEN "_s, u"FETCH "_s, u"CLOSE "_s, u"EXECUTE IMMEDIATE "_s, u"USING "_s,
    u"RETURNING "_s, u"SAVEPOINT "_s, u"ROLLBACK TO "_s, u"DBMS_OUTPUT.PUT_LINE("_s, u"CASE "_s, u"END CASE;"_s,
    u"SQ.NEXTVAL"_s, u"CREATE SEQUENCE "_s};

// A statement of the suite, so that truncations cut real structure.
const QString realStatement =
    u"select tmp.codigo_empresa\r\n,   tmp.classificacao_raiz\r\n,   sum(tmp.qtde)over()qtde_total\r\n"
    u"from(select t.codigo_empresa\r\n, case when (regexp_count(t.classificacao, '\\.')+1) >2 then\r\n"
    u"nvl(substr(t.classificacao,1,(instr(t.classificacao,'.',-(REGEXP_COUNT(t.classificacao, '\\.'))))-1),t.classificacao)\r\n"
    u"else\r\nt.classificacao\r\nend classificacao_raiz\r\n"
    u", '('||TO_CHAR(t.codigo_empresa,'09')||') '||t.nome descricao /* hint */ -- comment\r\n"
    u"from norva_fis.conta_contabil t\r\nwhere t.codigo_empresa = :codigo_empresa and rownum <= 5\r\n"
    u")tmp\r\norder by tmp.classificacao_raiz desc"_s;

const QString realBlock =
    u"BEGIN\r\ninsert into norva_fis.inconsistencia(codigo_empresa,\r\nchave\r\n)\r\n"
    u"values(:p_codigo_empresa\r\n,  null--v_chave\r\n);\r\nnorva.pkg.proc(:a, 'x;y', DATE '2026-01-01');\r\ncommit;\r\nEND;"_s;

// A block as the suite's developers write them, so that truncations cut
// declarations, cursors, loops and handlers.
const QString realDeclaredBlock =
    u"DECLARE\r\n  CURSOR c_conta (p_empresa NUMBER) IS\r\n    SELECT codigo, nome FROM norva_fis.conta_contabil\r\n"
    u"    WHERE codigo_empresa = p_empresa;\r\n  v_total NUMBER(15,2) := 0;\r\n  v_nome norva_fis.conta_contabil.nome%TYPE;\r\n"
    u"  e_sem_conta EXCEPTION;\r\n  PRAGMA EXCEPTION_INIT(e_sem_conta, -20001);\r\nBEGIN\r\n"
    u"  FOR r IN c_conta(:empresa) LOOP\r\n    IF r.codigo > 10 THEN v_total := v_total + 1;\r\n"
    u"    ELSIF r.nome IS NULL THEN CONTINUE;\r\n    ELSE EXIT; END IF;\r\n  END LOOP;\r\n"
    u"  SELECT nome INTO v_nome FROM norva_fis.conta_contabil WHERE ROWNUM = 1;\r\n"
    u"  DBMS_OUTPUT.PUT_LINE('total: ' || v_total || ';');\r\n"
    u"EXCEPTION\r\n  WHEN NO_DATA_FOUND OR e_sem_conta THEN NULL;\r\n  WHEN OTHERS THEN\r\n"
    u"    RAISE_APPLICATION_ERROR(-20002, SQLERRM);\r\nEND;"_s;

// Compiling either succeeds or reports Oracle's kind of failure.
void compileSafely(const QString& text)
{
    try {
        engine::sqliteStatements(text);
    } catch (const engine::OracleError&) {
    } catch (const std::exception& e) {
        ADD_FAILURE() << "unexpected failure " << e.what() << " for: " << text.toStdString();
    }
}

TEST(RewriterRandom, ArbitraryInputNeverCrashes)
{
    QRandomGenerator random(20261215);
    for (int round = 0; round < 4000; ++round) {
        QString text;
        const int pieces = random.bounded(1, 40);
        for (int k = 0; k < pieces; ++k)
            text += fragments[random.bounded(int(fragments.size()))];
        compileSafely(text);
    }
}

TEST(RewriterRandom, EveryTruncationOfRealStatementsIsHandled)
{
    for (const QString& statement : {realStatement, realBlock, realDeclaredBlock}) {
        for (int length = 0; length <= statement.size(); ++length)
            compileSafely(statement.left(length));
    }
}

TEST(RewriterRandom, RandomBytesAsTextNeverCrash)
{
    QRandomGenerator random(7);
    for (int round = 0; round < 2000; ++round) {
        QString text;
        const int length = random.bounded(0, 120);
        for (int k = 0; k < length; ++k)
            text += QChar(char16_t(random.bounded(1, 0x250)));
        compileSafely(text);
    }
}

// A bound in proportion to an input's length: far above what the rewriting
// needs when it is linear (even under the sanitizers), far below what a
// quadratic or exponential one takes on the longest inputs here.
qint64 millisecondsFor(const QString& text)
{
    constexpr qint64 base = 2000;
    constexpr qint64 charactersPerMillisecond = 100;
    return base + text.size() / charactersPerMillisecond;
}

void compileInTime(const QString& text)
{
    QElapsedTimer timer;
    timer.start();
    compileSafely(text);
    EXPECT_LT(timer.elapsed(), millisecondsFor(text)) << "for an input of " << text.size() << " characters";
}

// One crafted block shape, `size` times over.
QString craftedBlock(QRandomGenerator& random, int size)
{
    switch (random.bounded(5)) {
    case 0:  // a long run of statements
        return u"DECLARE v NUMBER := 0; BEGIN "_s + u"v := v + 1; IF v > 1 THEN NULL; END IF; "_s.repeated(size) +
               u"END;"_s;
    case 1:  // blocks nested as deep as they go, and deeper
        size = size % 400 + 1;
        return u"BEGIN "_s.repeated(size) + u"NULL; "_s + u"END; "_s.repeated(size - 1) + u"END;"_s;
    case 2:  // a long ELSIF chain
        return u"DECLARE v NUMBER := 1; BEGIN IF v = 0 THEN NULL; "_s + u"ELSIF v = 2 THEN NULL; "_s.repeated(size) +
               u"END IF; END;"_s;
    case 3: {  // many declarations, and a handler for each exception
        QString declarations;
        QString handlers;
        for (int k = 0; k < size; ++k) {
            declarations += u"v%1 NUMBER := %1; e%1 EXCEPTION; "_s.arg(k);
            handlers += u"WHEN e%1 THEN v%1 := 0; "_s.arg(k);
        }
        return u"DECLARE "_s + declarations + u"BEGIN NULL; EXCEPTION "_s + handlers + u"END;"_s;
    }
    default:  // loops nested in loops, left unclosed
        size = size % 400 + 1;
        return u"BEGIN "_s + u"FOR i IN 1..2 LOOP "_s.repeated(size) + u"NULL; END;"_s;
    }
}

TEST(RewriterRandom, CraftedBlocksCostTimeInProportionToTheirLength)
{
    QRandomGenerator random(2027);
    for (int round = 0; round < 40; ++round)
        compileInTime(craftedBlock(random, random.bounded(1, 5000)));
}

// One crafted shape, `size` times over.
QString crafted(QRandomGenerator& random, int size)
{
    QString text = u"SELECT "_s;
    switch (random.bounded(6)) {
    case 0:  // scalar subqueries nested without aliases, as deep as SQLite's expression depth allows
        size = size % 1000 + 1;
        text += u"(SELECT "_s.repeated(size) + u"1"_s + u" FROM DUAL)"_s.repeated(size) + u" FROM DUAL"_s;
        break;
    case 1:  // one long || chain
        text += u"'a' || "_s.repeated(size) + u"'b' FROM DUAL"_s;
        break;
    case 2:  // many separate || groups
        text += u"1 FROM DUAL WHERE "_s + u"('a' || 'b' || X) = 'c' AND "_s.repeated(size) + u"1 = 1"_s;
        break;
    case 3:  // || chains nested in parentheses and arithmetic
        text += u"('a' || ("_s.repeated(size) + u"1 + 2 || 'z'"_s + u") || 'b')"_s.repeated(size) + u" FROM DUAL"_s;
        break;
    case 4:  // several statements
        text += u"1 FROM DUAL; SELECT "_s.repeated(size) + u"1 FROM DUAL"_s;
        break;
    default:  // NUL bytes anywhere
        text += u"'x"_s + QString(QChar(u'\0')) + u"' || "_s.repeated(size) + u"1 FROM DUAL"_s;
        break;
    }
    return text;
}

TEST(RewriterRandom, CraftedInputCostsTimeInProportionToItsLength)
{
    QRandomGenerator random(140);
    for (int round = 0; round < 60; ++round)
        compileInTime(crafted(random, random.bounded(1, 20000)));
}

TEST(RewriterRandom, ArbitraryInputWithNulBytesAndSeveralStatementsNeverCrashes)
{
    QStringList pieces = fragments;
    pieces << QString(QChar(u'\0')) << u"; SELECT 1 FROM DUAL"_s << u"(SELECT "_s << u" || 'a'"_s;
    QRandomGenerator random(911);
    for (int round = 0; round < 3000; ++round) {
        QString text;
        const int count = random.bounded(1, 60);
        for (int k = 0; k < count; ++k)
            text += pieces[random.bounded(int(pieces.size()))];
        compileInTime(text);
    }
}

class LiteralContent : public EngineTest {
protected:
    QString randomContent(QRandomGenerator& random)
    {
        static const QStringList parts = {u"'"_s, u"''"_s, u"\""_s, u"--"_s, u"/*"_s, u"*/"_s, u":a"_s, u":1"_s,
                                          u"||"_s, u";"_s, u"\n"_s, u"\r\n"_s, u" "_s, u"  "_s, u"x"_s, u"ção"_s,
                                          u"NORVA.X"_s, u"ROWNUM = 1"_s, u"?1"_s, u"%"_s, u"\\."_s, u"END;"_s};
        QString content;
        const int pieces = random.bounded(0, 8);
        for (int k = 0; k < pieces; ++k)
            content += parts[random.bounded(int(parts.size()))];
        return content;
    }

    static QString literal(const QString& content) { return u'\'' + QString(content).replace(u"'"_s, u"''"_s) + u'\''; }
};

TEST_F(LiteralContent, SurvivesQueriesConcatenationAndBlocks)
{
    exec(u"CREATE TABLE NORVA_FIS.TEXTO (ID NUMBER, CONTEUDO VARCHAR2(400))"_s);
    QRandomGenerator random(42);
    for (int round = 0; round < 300; ++round) {
        const QString content = randomContent(random);
        const QString expected = content.isEmpty() ? u"<null>"_s : content;
        const QString lit = literal(content);

        EXPECT_EQ(query(u"SELECT "_s + lit + u" V FROM DUAL"_s), expected);
        EXPECT_EQ(query(u"SELECT 'a' || "_s + lit + u" || 'b' FROM DUAL"_s), u'a' + content + u'b');
        exec(u"BEGIN\n  INSERT INTO NORVA_FIS.TEXTO VALUES (:id, "_s + lit + u"); -- it's done; END;\nEND;"_s,
             {{u"id"_s, double(round)}});
        EXPECT_EQ(query(u"SELECT CONTEUDO FROM NORVA_FIS.TEXTO WHERE ID = :id"_s, {{u"id"_s, double(round)}}), expected);
    }
}

}  // namespace
