// What a session says about itself and how it waits for another's writing:
// Oracle's application info read back through SYS_CONTEXT, and the wait for
// the file's one writer, observed and given up.
#include <QDateTime>
#include <atomic>
#include <chrono>
#include <thread>

#include "EngineFixture.h"

using namespace norva;
using namespace norva::test;
using namespace Qt::StringLiterals;

namespace {

class SessionActivity : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        exec(u"CREATE TABLE ITEM (ID NUMBER)"_s);
    }

    // A second session of the file that writes and keeps its transaction
    // open until told.
    std::shared_ptr<engine::Connection> holdTheFile()
    {
        auto other = open(engine::Session::create());
        other->beginTransaction();
        other->execute(u"INSERT INTO ITEM VALUES (1)"_s);
        return other;
    }
};

TEST_F(SessionActivity, ApplicationInfoIsTheSessionsOwnAndReadBackThroughSysContext)
{
    const QString read = u"SELECT SYS_CONTEXT('USERENV', 'MODULE'), SYS_CONTEXT('userenv', 'action'), "
                         u"SYS_CONTEXT('USERENV', 'CLIENT_INFO'), SYS_CONTEXT('USERENV', 'SESSION_USER') FROM DUAL"_s;
    EXPECT_EQ(query(read), u"<null>|<null>|<null>|NORVA"_s);
    exec(u"BEGIN DBMS_APPLICATION_INFO.SET_MODULE('Contabilização', 'SIMULACAO'); "
         u"DBMS_APPLICATION_INFO.SET_CLIENT_INFO('estação 7'); END;"_s);
    EXPECT_EQ(query(read), u"Contabilização|SIMULACAO|estação 7|NORVA"_s);
    exec(u"BEGIN DBMS_APPLICATION_INFO.SET_ACTION(NULL); END;"_s);
    EXPECT_EQ(query(u"SELECT SYS_CONTEXT('USERENV', 'ACTION') FROM DUAL"_s), u"<null>"_s);

    // Another session does not see it; V$SESSION's lengths cut it.
    auto other = open(engine::Session::create());
    engine::Statement theirs(other, u"SELECT SYS_CONTEXT('USERENV', 'MODULE') FROM DUAL"_s);
    theirs.execute();
    EXPECT_EQ(rows(theirs), u"<null>"_s);
    exec(u"BEGIN DBMS_APPLICATION_INFO.SET_ACTION(:a); END;"_s, {{u"a"_s, QString(40, u'x')}});
    EXPECT_EQ(query(u"SELECT LENGTH(SYS_CONTEXT('USERENV', 'ACTION')), SYS_CONTEXT('USERENV', 'ACTION', 3) FROM DUAL"_s),
              u"32|xxx"_s);

    EXPECT_EQ(failure(u"SELECT SYS_CONTEXT('USERENV', 'NO_SUCH_THING') FROM DUAL"_s),
              u"ORA-02003: invalid USERENV parameter"_s);
    EXPECT_EQ(query(u"SELECT SYS_CONTEXT('MY_APP', 'ANYTHING') FROM DUAL"_s), u"<null>"_s);
}

// Setting what the session does is no writing: it never waits for another
// session's.
TEST_F(SessionActivity, SettingTheApplicationInfoDoesNotWaitForAWriter)
{
    auto holder = holdTheFile();
    db_->setWaitObserver([](const engine::WriterWait&) { return false; });
    EXPECT_NO_THROW(exec(u"BEGIN DBMS_APPLICATION_INFO.SET_ACTION('SIMULACAO'); END;"_s));
    holder->rollback();
}

TEST_F(SessionActivity, AnObservedWaitLastsAsLongAsTheWriterAndIsToldOfItsStart)
{
    auto holder = holdTheFile();
    std::atomic<int> told{0};
    QDateTime since;
    db_->setWaitObserver([&](const engine::WriterWait& wait) {
        if (told++ == 0)
            since = wait.since;
        EXPECT_EQ(wait.since, since) << "one wait, one start";
        return true;
    });
    const QDateTime before = QDateTime::currentDateTime();
    std::thread release([&] {
        while (told < 3)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        holder->commit();
    });
    exec(u"INSERT INTO ITEM VALUES (2)"_s);
    release.join();
    EXPECT_GE(told, 3);
    EXPECT_GE(since.toMSecsSinceEpoch(), before.toMSecsSinceEpoch() - 1000);
    EXPECT_EQ(query(u"SELECT COUNT(*) FROM ITEM"_s), u"2"_s);
}

TEST_F(SessionActivity, AnObserverThatGivesUpCancelsTheStatement)
{
    auto holder = holdTheFile();
    int told = 0;
    db_->setWaitObserver([&](const engine::WriterWait& wait) {
        ++told;
        return wait.waitedMs < 600;
    });
    EXPECT_EQ(failure(u"INSERT INTO ITEM VALUES (2)"_s), u"ORA-01013: user requested cancel of current operation"_s);
    EXPECT_GE(told, 2);

    // Without an observer the wait is bounded again, and ends in ORA-00054.
    db_->setWaitObserver({});
    EXPECT_TRUE(failure(u"INSERT INTO ITEM VALUES (3)"_s).startsWith(u"ORA-00054: "_s));
    holder->rollback();
    exec(u"INSERT INTO ITEM VALUES (4)"_s);
    EXPECT_EQ(query(u"SELECT ID FROM ITEM"_s), u"4"_s);
}

}  // namespace
