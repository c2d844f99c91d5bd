// The database file as the operating system sees it: files the engine makes
// are private, a file the user may only read is served read-only, and a new
// database never starts from companions it did not write.
#include "EngineFixture.h"

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <QDir>
#include <QFile>

using namespace norva;
using namespace norva::test;
using namespace Qt::StringLiterals;

namespace {

class DatabaseFiles : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        exec(u"CREATE TABLE ITEM (ID NUMBER PRIMARY KEY)"_s);
        exec(u"INSERT INTO ITEM VALUES (1)"_s);
    }

    static bool isSuperuser() { return ::geteuid() == 0; }
};

// Opening a file another session holds waits for it, as every statement
// does, instead of failing at once with ORA-00054 while it sets the file up.
TEST_F(DatabaseFiles, OpeningWaitsForASessionThatHoldsTheFile)
{
    db_->close();  // the holder takes the file for itself alone
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path_.toUtf8().constData(), &holder, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; DELETE FROM ITEM;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    std::thread release([holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(holder, "ROLLBACK; PRAGMA locking_mode=NORMAL; SELECT 1 FROM ITEM;", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
    });
    std::shared_ptr<engine::Connection> opened;
    EXPECT_NO_THROW(opened = open());
    release.join();
    ASSERT_TRUE(opened);
}

TEST_F(DatabaseFiles, FilesTheEngineMakesArePrivateToTheirOwner)
{
    const QString copy = dir_.filePath(u"copia.norvadb"_s);
    exec(u"VACUUM INTO '%1'"_s.arg(copy));
    for (const QString& file : {path_, copy}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(permissionBits(file), 0600);
    }
}

TEST_F(DatabaseFiles, ANewDatabaseNeverStartsFromAnEndedSessionsLog)
{
    const QString other = dir_.filePath(u"outro.norvadb"_s);
    exec(u"INSERT INTO ITEM VALUES (2)"_s);
    for (const char* suffix : {"-wal", "-shm"})
        ASSERT_TRUE(QFile::copy(path_ + QLatin1StringView(suffix), other + QLatin1StringView(suffix)));
    ASSERT_TRUE(QFile::copy(path_, other + u"-journal"_s));

    engine::OpenOptions options;
    options.create = true;
    auto created = engine::Connection::open(other, engine::Session::create(), options);
    EXPECT_FALSE(created->queryValue(u"SELECT COUNT(*) FROM SQLITE_MASTER WHERE NAME = 'ITEM'"_s).toBool());
    created->execute(u"CREATE TABLE NOVA (ID NUMBER)"_s);
    EXPECT_EQ(created->queryValue(u"SELECT * FROM PRAGMA_INTEGRITY_CHECK"_s).toString(), u"ok"_s);
}

// Permissions do not bind the superuser, who may write any file.
TEST_F(DatabaseFiles, AFileTheUserMayOnlyReadIsServedReadOnly)
{
    if (isSuperuser())
        GTEST_SKIP() << "permissions do not bind the superuser";
    db_->close();
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner;
    const QFileDevice::Permissions folderReadOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    const QFileDevice::Permissions folderWritable = folderReadOnly | QFileDevice::WriteOwner;
    struct Case {
        const char* what;
        bool fileReadOnly;
        bool folderReadOnly;
    };
    for (const Case c : {Case{"a read-only file", true, false}, Case{"a read-only folder", false, true},
                         Case{"both", true, true}}) {
        SCOPED_TRACE(c.what);
        QFile::setPermissions(path_, c.fileReadOnly ? readOnly : readOnly | QFileDevice::WriteOwner);
        QFile::setPermissions(dir_.path(), c.folderReadOnly ? folderReadOnly : folderWritable);
        {
            auto reader = open();
            EXPECT_EQ(reader->queryValue(u"SELECT COUNT(*) FROM ITEM"_s).toInt(), 1);
            try {
                reader->execute(u"INSERT INTO ITEM VALUES (2)"_s);
                ADD_FAILURE() << "wrote a read-only database";
            } catch (const engine::OracleError& e) {
                EXPECT_EQ(e.code(), 16000) << e.text().toStdString();
            }
        }
        QFile::setPermissions(dir_.path(), folderWritable);
    }
    QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(DatabaseFiles, AnUnreadableFileIsReportedAsSuch)
{
    if (isSuperuser())
        GTEST_SKIP() << "permissions do not bind the superuser";
    db_->close();
    QFile::setPermissions(path_, QFileDevice::WriteOwner);
    try {
        open();
        ADD_FAILURE() << "opened an unreadable file";
    } catch (const engine::OracleError& e) {
        EXPECT_TRUE(e.text().startsWith(u"ORA-27041: unable to open file"_s)) << e.text().toStdString();
    }
    QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace
