// Deployment settings: the INI file, the environment's overrides, and
// passwords that other users could read.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "EngineFixture.h"
#include "LogCapture.h"
#include "data/DeploymentSettings.h"

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;
using data::DeploymentSettings;

class DeploymentSettingsTest : public ::testing::Test {
protected:
    QString writeFile(const QString& content, QFileDevice::Permissions permissions) const
    {
        const QString path = dir_.filePath(u"contabilizacao.ini"_s);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content.toUtf8());
        file.close();
        EXPECT_TRUE(QFile::setPermissions(path, permissions));
        return path;
    }

    static QString describe(const DeploymentSettings& s)
    {
        return QStringList{s.serverName, s.userName, s.password, s.roleName, s.rolePassword}.join(u'|');
    }

    QTemporaryDir dir_;
};

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

TEST_F(DeploymentSettingsTest, TheFileIsReadAndTheEnvironmentOverridesIt)
{
    const QString file = u"[Connection]\nServerName=/srv/a.norvadb\nUserName=CTB\nPassword=p1\nRolePassword=r1\n"_s;
    struct Case {
        const char* name;
        QString content;  // null: no file
        QStringList environment;
        QString expected;
    };
    const Case cases[] = {
        {"no file", QString(), {}, u"|||NORVA_USER|"_s},
        {"file", file, {}, u"/srv/a.norvadb|CTB|p1|NORVA_USER|r1"_s},
        {"environment over file",
         file,
         {u"NORVA_SERVER_NAME=/tmp/b.norvadb"_s, u"NORVA_ROLE_NAME=OUTRO"_s, u"NORVA_ROLE_PASSWORD=r2"_s,
          u"NORVA_PASSWORD="_s},
         u"/tmp/b.norvadb|CTB||OUTRO|r2"_s},
        {"environment only", QString(), {u"NORVA_USER_NAME=X"_s, u"NORVA_PASSWORD=p3"_s}, u"|X|p3|NORVA_USER|"_s},
        {"comments, blanks, quotes and other sections",
         u"; settings\r\n[Other]\r\nUserName=NOT\r\n\r\n[Connection]\r\n# the server\r\n  ServerName = /srv/c d.norvadb \r\n"
         u"Password=\"p=1;2\"\r\n[Later]\r\nRolePassword=not\r\n"_s,
         {},
         u"/srv/c d.norvadb||p=1;2|NORVA_USER|"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dir_.filePath(u"contabilizacao.ini"_s));
        QProcessEnvironment environment;
        environment.insert(u"NORVA_SETTINGS"_s, c.content.isNull() ? dir_.filePath(u"contabilizacao.ini"_s)
                                                                   : writeFile(c.content, ownerOnly));
        for (const QString& assignment : c.environment)
            environment.insert(assignment.section(u'=', 0, 0), assignment.section(u'=', 1));
        EXPECT_EQ(describe(DeploymentSettings::load(environment)), c.expected);
    }
}

TEST_F(DeploymentSettingsTest, PasswordsInAFileOthersCanReadAreIgnored)
{
    LogCapture log;
    QProcessEnvironment environment;
    environment.insert(u"NORVA_SETTINGS"_s,
                       writeFile(u"[Connection]\nServerName=/srv/a.norvadb\nPassword=p1\nRolePassword=r1\n"_s,
                                 ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    EXPECT_EQ(describe(DeploymentSettings::load(environment)), u"/srv/a.norvadb|||NORVA_USER|"_s);
    const QStringList lines = LogCapture::lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(u"can be read by other users"_s)) << lines[0].toStdString();

    environment.insert(u"NORVA_ROLE_PASSWORD"_s, u"r2"_s);
    EXPECT_EQ(DeploymentSettings::load(environment).rolePassword, u"r2"_s);
}

}  // namespace
}  // namespace norva::test
