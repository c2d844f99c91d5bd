// The database file as the operating system sees it: files the engine makes
// are private.
#include "EngineFixture.h"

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
};

TEST_F(DatabaseFiles, FilesTheEngineMakesArePrivateToTheirOwner)
{
    const QString copy = dir_.filePath(u"copia.norvadb"_s);
    exec(u"VACUUM INTO '%1'"_s.arg(copy));
    for (const QString& file : {path_, copy}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(permissionBits(file), 0600);
    }
}

}  // namespace
