// Sessions, handles, roles, session-private tables and use from a worker.
#include "EngineFixture.h"

#include <thread>

#include "norva/engine/Handles.h"
#include "norva_engine.h"

#include <QFile>

using namespace norva;
using namespace norva::test;
using namespace Qt::StringLiterals;

namespace {

class Sessions : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        exec(u"CREATE GLOBAL TEMPORARY TABLE NORVA_FIS.PENDENCIA (CODIGO NUMBER, TEXTO VARCHAR2(100)) "
             u"ON COMMIT PRESERVE ROWS"_s);
    }

    static QString count(const std::shared_ptr<engine::Connection>& c)
    {
        return test::show(c->queryValue(u"select count(*) from norva_fis.pendencia"_s));
    }
};

TEST_F(Sessions, SessionPrivateTableShowsEachSessionOnlyItsOwnRows)
{
    auto other = open(engine::Session::create());
    exec(u"INSERT INTO NORVA_FIS.PENDENCIA VALUES (1, 'minha')"_s);
    other->execute(u"INSERT INTO NORVA_FIS.PENDENCIA VALUES (2, 'dela')"_s);
    other->execute(u"INSERT INTO NORVA_FIS.PENDENCIA VALUES (3, 'dela')"_s);
    EXPECT_EQ(count(db_), u"1"_s);
    EXPECT_EQ(count(other), u"2"_s);

    // The unconditional delete touches no other session's rows.
    other->execute(u"DELETE FROM NORVA_FIS.PENDENCIA"_s);
    EXPECT_EQ(count(other), u"0"_s);
    EXPECT_EQ(query(u"SELECT TEXTO FROM NORVA_FIS.PENDENCIA"_s), u"minha"_s);
}

TEST_F(Sessions, SessionPrivateRowsFollowCommitAndRollback)
{
    db_->beginTransaction();
    exec(u"INSERT INTO NORVA_FIS.PENDENCIA VALUES (1, 'a')"_s);
    db_->commit();
    db_->beginTransaction();
    exec(u"INSERT INTO NORVA_FIS.PENDENCIA VALUES (2, 'b')"_s);
    db_->rollback();
    EXPECT_EQ(query(u"SELECT CODIGO FROM NORVA_FIS.PENDENCIA"_s), u"1"_s);
}

TEST_F(Sessions, ASessionOpenedEarlierFindsATableDefinedLater)
{
    auto early = open();
    exec(u"CREATE GLOBAL TEMPORARY TABLE NORVA_FIS.OUTRA (X NUMBER) ON COMMIT PRESERVE ROWS"_s);
    EXPECT_EQ(test::show(early->queryValue(u"SELECT COUNT(*) FROM NORVA_FIS.OUTRA"_s)), u"0"_s);
}

TEST_F(Sessions, IndexesOfSessionTablesExistInEverySession)
{
    exec(u"CREATE INDEX NORVA_FIS.IX_PENDENCIA ON NORVA_FIS.PENDENCIA (CODIGO, TEXTO)"_s);
    exec(u"CREATE TABLE NORVA_FIS.FIXA (X NUMBER)"_s);
    exec(u"CREATE UNIQUE INDEX NORVA_FIS.IX_FIXA ON NORVA_FIS.FIXA (X)"_s);
    auto later = open(engine::Session::create());
    auto indexes = [](const std::shared_ptr<engine::Connection>& c, const char* schema) {
        engine::Statement s(c, QStringLiteral("SELECT COUNT(*) FROM %1.SQLITE_MASTER WHERE TYPE = 'index' AND NAME LIKE 'NORVA_FIS.IX%'")
                                   .arg(QLatin1String(schema)));
        s.execute();
        return rows(s);
    };
    EXPECT_EQ(indexes(later, "TEMP"), u"1"_s);
    EXPECT_EQ(indexes(later, "MAIN"), u"1"_s);
    EXPECT_EQ(failure(u"INSERT INTO NORVA_FIS.FIXA SELECT 1 FROM DUAL UNION ALL SELECT 1 FROM DUAL"_s).left(9), u"ORA-00001"_s);
}

TEST_F(Sessions, RolesCheckTheirPassword)
{
    exec(u"CREATE ROLE NORVA_USER IDENTIFIED BY Segredo42"_s);
    exec(u"SET ROLE NORVA_USER IDENTIFIED BY Segredo42"_s);
    EXPECT_EQ(db_->enabledRole(), u"NORVA_USER"_s);

    const QString wrong = failure(u"SET ROLE norva_user IDENTIFIED BY segredo42"_s);
    EXPECT_EQ(wrong, u"ORA-01979: missing or invalid password for role 'NORVA_USER'"_s);
    EXPECT_FALSE(wrong.contains(u"egredo"_s));
    EXPECT_EQ(failure(u"SET ROLE NORVA_USER"_s), u"ORA-01979: missing or invalid password for role 'NORVA_USER'"_s);
    EXPECT_EQ(failure(u"SET ROLE OUTRO IDENTIFIED BY x"_s), u"ORA-01919: role 'OUTRO' does not exist"_s);
    exec(u"SET ROLE NONE"_s);
}

TEST_F(Sessions, RolePasswordIsNotStoredInClear)
{
    exec(u"CREATE ROLE NORVA_USER IDENTIFIED BY Segredo42"_s);
    QFile file(path_);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("Segredo42"));
}

TEST_F(Sessions, PackageStateBelongsToTheSession)
{
    auto other = open();
    db_->setPackageVariable(u"PKG_NORVA.EMPRESA"_s, 7);
    EXPECT_EQ(db_->packageVariable(u"PKG_NORVA.EMPRESA"_s).toInt(), 7);
    EXPECT_FALSE(other->packageVariable(u"PKG_NORVA.EMPRESA"_s).isValid());
}

TEST_F(Sessions, AWorkerThreadRunsStatementsWhileTheOpenerWaits)
{
    exec(u"CREATE TABLE NORVA_FIS.CONTA (ID NUMBER)"_s);
    QString seen;
    std::thread worker([&] {
        db_->execute(u"BEGIN INSERT INTO NORVA_FIS.CONTA VALUES (5); COMMIT; END;"_s);
        seen = test::show(db_->queryValue(u"SELECT SUM(ID) FROM NORVA_FIS.CONTA"_s));
    });
    worker.join();
    EXPECT_EQ(seen, u"5"_s);
    EXPECT_EQ(query(u"SELECT ID FROM NORVA_FIS.CONTA"_s), u"5"_s);
}

TEST_F(Sessions, AClosedConnectionRefusesWork)
{
    auto other = open();
    other->close();
    try {
        other->execute(u"SELECT 1 FROM DUAL"_s);
        FAIL() << "a closed connection ran a statement";
    } catch (const engine::OracleError& e) {
        EXPECT_EQ(e.code(), engine::ora::NotConnected);
    }
}

TEST_F(Sessions, CApiOpensRunsAndReportsFailures)
{
    norva_db* handle = nullptr;
    ASSERT_EQ(norva_db_open(path_.toUtf8().constData(), nullptr, "contador", &handle), 0);
    EXPECT_EQ(norva_db_exec(handle, "CREATE TABLE NORVA.NORVA_SESSION (NAME VARCHAR2(60), C_VALUE VARCHAR2(200), N_VALUE NUMBER)"), 0);
    EXPECT_EQ(norva_db_exec(handle, "INSERT INTO norva.norva_session VALUES ('*BDE*LANGUAGE', '3', 1)"), 0);
    EXPECT_EQ(norva_db_exec(handle, "SELECT * FROM NORVA.NADA"), 942);
    EXPECT_STREQ(norva_last_error(), "ORA-00942: table or view does not exist");
    EXPECT_EQ(query(u"SELECT C_VALUE FROM NORVA.NORVA_SESSION"_s), u"3"_s);
    EXPECT_EQ(test::show(engine::connectionOf(handle)->queryValue(u"SELECT USER FROM DUAL"_s)), u"CONTADOR"_s);
    norva_db_close(handle);

    norva_db* missing = nullptr;
    EXPECT_EQ(norva_db_open(dir_.filePath(u"nada.norvadb"_s).toUtf8().constData(), nullptr, nullptr, &missing), 12154);
    EXPECT_EQ(missing, nullptr);
}

TEST_F(Sessions, CApiSessionsAreDistinct)
{
    norva_session* own = norva_session_new();
    norva_db* a = nullptr;
    norva_db* b = nullptr;
    ASSERT_EQ(norva_db_open(path_.toUtf8().constData(), own, nullptr, &a), 0);
    ASSERT_EQ(norva_db_open(path_.toUtf8().constData(), norva_default_session(), nullptr, &b), 0);
    EXPECT_NE(engine::connectionOf(a)->session().id(), engine::connectionOf(b)->session().id());
    EXPECT_EQ(engine::connectionOf(b)->session().id(), engine::Session::defaultSession()->id());
    norva_db_close(a);
    norva_db_close(b);
    norva_session_free(own);
}

}  // namespace

namespace {

class RoutineModules : public EngineTest, public ::testing::WithParamInterface<const char16_t*> {};

TEST_P(RoutineModules, OnlyModulesOfTheEnginesOwnInstallationLoad)
{
    try {
        db_->requireModule(QString::fromUtf16(GetParam()));
        FAIL() << "module loaded";
    } catch (const engine::OracleError& e) {
        EXPECT_EQ(e.code(), 6508);
    }
    // Nothing was recorded, so the file still opens.
    EXPECT_NO_THROW(open());
}

INSTANTIATE_TEST_SUITE_P(Sessions, RoutineModules,
                         ::testing::Values(u"no_such_module", u"../bin/norva_engine", u"/tmp/x", u"Upper", u""));

}  // namespace
