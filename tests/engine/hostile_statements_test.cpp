// Statement texts from an unfriendly caller: a NUL byte, several statements in
// one text, crafted nesting and chains whose rewriting must stay cheap, and an
// oversized role password.
#include "EngineFixture.h"

#include <QElapsedTimer>

#include "norva/engine/Handles.h"
#include "norva_engine.h"

using namespace norva;
using namespace norva::test;
using namespace Qt::StringLiterals;

namespace {

class HostileStatements : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        exec(u"CREATE TABLE EMPRESA (CODIGO NUMBER PRIMARY KEY, RAZAO_SOCIAL VARCHAR2(40))"_s);
        exec(u"INSERT INTO EMPRESA VALUES (7, 'sete')"_s);
        exec(u"INSERT INTO EMPRESA VALUES (8, 'oito')"_s);
    }

    QString companies() { return query(u"SELECT CODIGO, RAZAO_SOCIAL FROM EMPRESA ORDER BY CODIGO"_s); }
};

struct RefusedCase {
    const char* what;
    QString sql;
    QString error;
};

TEST_F(HostileStatements, NulByteOrSecondStatementIsRefusedAndNothingRuns)
{
    const QString nul(QChar(u'\0'));
    const RefusedCase cases[] = {
        {"NUL before the WHERE clause", u"UPDATE EMPRESA SET RAZAO_SOCIAL = 'X' "_s + nul + u" WHERE CODIGO = 8"_s,
         u"ORA-00911: invalid character"_s},
        {"NUL inside a literal", u"UPDATE EMPRESA SET RAZAO_SOCIAL = 'X"_s + nul + u"' WHERE CODIGO = 8"_s,
         u"ORA-00911: invalid character"_s},
        {"NUL inside a block", u"BEGIN\n  UPDATE EMPRESA SET RAZAO_SOCIAL = 'X' "_s + nul + u" WHERE CODIGO = 8;\nEND;"_s,
         u"ORA-00911: invalid character"_s},
        {"two statements", u"INSERT INTO EMPRESA VALUES (60, 'a'); INSERT INTO EMPRESA VALUES (61, 'b')"_s,
         u"ORA-00933: SQL command not properly ended"_s},
        {"two statements, both ended", u"INSERT INTO EMPRESA VALUES (60, 'a'); INSERT INTO EMPRESA VALUES (61, 'b');"_s,
         u"ORA-00933: SQL command not properly ended"_s},
        {"a commit after a statement", u"UPDATE EMPRESA SET RAZAO_SOCIAL = 'X'; COMMIT"_s,
         u"ORA-00933: SQL command not properly ended"_s},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(failure(c.sql), c.error);
        EXPECT_EQ(companies(), u"7|sete;8|oito"_s);
    }
    // One statement with its terminator still runs.
    exec(u"INSERT INTO EMPRESA VALUES (60, 'a');"_s);
    EXPECT_EQ(query(u"SELECT COUNT(*) FROM EMPRESA"_s), u"3"_s);
}

TEST_F(HostileStatements, CApiRefusesSeveralStatementsInOneText)
{
    norva_db* db = nullptr;
    ASSERT_EQ(norva_db_open(path_.toUtf8().constData(), nullptr, nullptr, &db), 0);
    EXPECT_EQ(norva_db_exec(db, "insert into empresa values (60,'a'); insert into empresa values (61,'b')"), 933);
    EXPECT_STREQ(norva_last_error(), "ORA-00933: SQL command not properly ended");
    norva_db_close(db);
    EXPECT_EQ(companies(), u"7|sete;8|oito"_s);
}

TEST_F(HostileStatements, RolePasswordLongerThanOraclesLimitIsRefusedBeforeHashing)
{
    exec(u"CREATE ROLE CONTADOR IDENTIFIED BY Segredo1"_s);
    const QString tooLong = u"A"_s.repeated(31);
    const QString huge = u"A"_s.repeated(1 << 20);
    EXPECT_EQ(failure(u"CREATE ROLE OUTRO IDENTIFIED BY "_s + tooLong), u"ORA-00988: missing or invalid password(s)"_s);
    for (const QString& password : {tooLong, huge}) {
        EXPECT_EQ(failure(u"SET ROLE CONTADOR IDENTIFIED BY "_s + password),
                  u"ORA-01979: missing or invalid password for role 'CONTADOR'"_s);
    }
    EXPECT_NO_THROW(exec(u"SET ROLE CONTADOR IDENTIFIED BY Segredo1"_s));
    EXPECT_NO_THROW(exec(u"CREATE ROLE TRINTA IDENTIFIED BY "_s + u"B"_s.repeated(30)));
}

TEST_F(HostileStatements, NoRoleStatementStaysCompiledWithItsPasswordOnceItHasRun)
{
    exec(u"CREATE ROLE CONTADOR IDENTIFIED BY Segredo1"_s);
    for (const QString& sql : {u"SET ROLE CONTADOR IDENTIFIED BY Segredo1"_s, u"CREATE ROLE OUTRO IDENTIFIED BY Outro2"_s}) {
        SCOPED_TRACE(sql.toStdString());
        std::weak_ptr<const engine::Program> compiled;
        {
            engine::Statement statement(db_, sql);
            statement.execute();
            compiled = db_->compile(sql);
        }
        EXPECT_TRUE(compiled.expired());
    }
    // Other statements stay compiled for their next run.
    const QString query = u"SELECT COUNT(*) FROM EMPRESA"_s;
    const std::weak_ptr<const engine::Program> compiled = db_->compile(query);
    EXPECT_FALSE(compiled.expired());
}

// Subqueries nested without aliases: each level's heading is its own text, so
// headings grow with the text, not with the nesting. (Each level reads one
// row: a level over both companies would be ORA-01427.)
TEST_F(HostileStatements, DeeplyNestedSubqueryHeadingsStayTheSizeOfTheText)
{
    QString sql = u"(SELECT MAX(CODIGO) FROM EMPRESA)"_s;
    for (int level = 1; level < 18; ++level)
        sql = u"(SELECT "_s + sql + u" FROM DUAL)"_s;
    sql = u"SELECT "_s + sql + u" FROM DUAL"_s;
    engine::Statement statement(db_, sql);
    statement.execute();
    EXPECT_LE(statement.columnName(0).size(), sql.size());
    EXPECT_FALSE(statement.columnName(0).contains(u'"'));
    EXPECT_EQ(rows(statement), u"8"_s);
}

// Parentheses nested past what SQLite accepts are refused before the
// rewriting recurses into them; up to that depth arithmetic still computes.
TEST_F(HostileStatements, ParenthesesNestedTooDeepAreRefusedNotACrash)
{
    const auto nested = [](int depth) {
        return u"SELECT "_s + u"(1 + "_s.repeated(depth) + u"1"_s + u")"_s.repeated(depth) + u" FROM DUAL"_s;
    };
    EXPECT_EQ(query(nested(10)), u"11"_s);
    for (int depth : {1001, 20000}) {
        SCOPED_TRACE(depth);
        try {
            engine::Statement statement(db_, nested(depth));
            statement.execute();
            ADD_FAILURE() << "ran";
        } catch (const engine::OracleError& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(u"ORA-00900"_s)) << error.what();
        }
    }
}

// Concatenations of every shape the suite writes, in one statement many times
// over: each chain keeps Oracle's meaning (|| binds as + and -, a NULL is empty).
TEST_F(HostileStatements, ManyConcatenationChainsKeepTheirMeaning)
{
    const QStringList groups = {u"'a' || 'b'"_s,
                                u"('x' || CODIGO) || NULL"_s,
                                u"CODIGO + 1 || '-' || CODIGO * 2"_s,
                                u"CASE WHEN CODIGO > 7 THEN 'g' || 'r' END || 'x'"_s,
                                u"SUBSTR('abc' || 'def', 2, 3) || RAZAO_SOCIAL"_s};
    const QStringList values = {u"ab"_s, u"x8"_s, u"9-16"_s, u"grx"_s, u"bcdoito"_s};
    for (int k = 0; k < groups.size(); ++k) {
        SCOPED_TRACE(groups[k].toStdString());
        EXPECT_EQ(query(u"SELECT "_s + groups[k] + u" FROM EMPRESA WHERE CODIGO = 8"_s), values[k]);
    }
    QStringList conditions;
    for (int k = 0; k < 400; ++k)
        conditions << u"%1 = %2"_s.arg(groups[k % groups.size()], u'\'' + values[k % values.size()] + u'\'');
    EXPECT_EQ(query(u"SELECT CODIGO FROM EMPRESA WHERE "_s + conditions.join(u" AND "_s)), u"8"_s);
}

}  // namespace
