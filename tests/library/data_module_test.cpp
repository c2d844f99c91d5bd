// The data module: the connect step of an own connection, SetEmpresa and the
// translation file.
#include <QCoreApplication>

#include "LibraryFixture.h"
#include "data/DatabaseError.h"
#include "data/Norva.h"
#include "host/DBSync.h"

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;
using data::Database;
using data::ParameterList;

class ConnectStepTest : public LibraryTest {
protected:
    // Parameters of an own connection to the test database, plus `extra`.
    ParameterList params(const QStringList& extra) const
    {
        return ParameterList(QStringList{u"SERVER NAME="_s + path_, u"USER NAME=NORVA"_s} + extra);
    }
};

TEST_F(ConnectStepTest, AnOwnConnectionEnablesTheRoleSetsTheSessionAndTheDefaultCompany)
{
    struct Case {
        const char* name;
        QStringList lines;
        int company;
    };
    const Case cases[] = {
        {"built-in list", data::TDataModule_Library::builtInParams(settings()).lines(), 1},
        {"company 12", {u"DEFAULT COMPANY=12"_s}, 12},
        {"first line counts", {u"default company=4"_s, u"DEFAULT COMPANY=5"_s}, 4},
        {"letters", {u"DEFAULT COMPANY=abc"_s}, 1},
        {"empty", {u"DEFAULT COMPANY="_s}, 1},
        {"missing", {}, 1},
    };
    load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearStandInCalls();
        module().Database1.close();
        module().Database1.setParams(params(c.lines));
        EXPECT_EQ(data::GetEmpresaAtual(), QVariant(c.company));
        EXPECT_EQ(standInCalls(), (QStringList{u"SET_NLS_PARAMETERS"_s, u"SET_EMPRESA(%1)"_s.arg(c.company)}));
        EXPECT_EQ(libraryConnection()->enabledRole(), u"NORVA_USER"_s);
    }
}

TEST_F(ConnectStepTest, AFailingRoleStatementStopsTheStepAndLeavesTheConnectionOpen)
{
    struct Case {
        const char* name;
        QString roleName;
        QString rolePassword;
        QString failure;
    };
    const Case cases[] = {
        {"wrong password", u"NORVA_USER"_s, u"WRONG0PASSWORD"_s,
         u"ORA-01979: missing or invalid password for role 'NORVA_USER'"_s},
        {"unknown role", u"OUTRO"_s, QString::fromLatin1(rolePassword), u"ORA-01919: role 'OUTRO' does not exist"_s},
        {"no password configured", u"NORVA_USER"_s, QString(), u"The setting RolePassword is not configured"_s},
        {"role name that is no name", u"NORVA_USER IDENTIFIED BY X; --"_s, QString::fromLatin1(rolePassword),
         u"The setting RoleName is not a valid role name"_s},
        {"password that would end the quotes", u"NORVA_USER"_s, u"A\" or \"B"_s,
         u"The setting RolePassword holds a character that a role password cannot have"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data::DeploymentSettings wrong = settings();
        wrong.roleName = c.roleName;
        wrong.rolePassword = c.rolePassword;
        load({dir_.path(), wrong});
        clearStandInCalls();
        try {
            data::GetEmpresaAtual();
            ADD_FAILURE() << "connected";
        } catch (const std::exception& failure) {
            EXPECT_EQ(QString::fromUtf8(failure.what()), c.failure);
        }
        EXPECT_TRUE(standInCalls().isEmpty());
        EXPECT_EQ(module().Database1.state(), Database::State::Own);
        EXPECT_EQ(libraryConnection()->enabledRole(), QString());
        application_.reset();
    }
}

TEST_F(ConnectStepTest, AnAdoptedConnectionRunsNoneOfTheConnectStatements)
{
    exec(u"INSERT INTO norva.norva_session VALUES ('*BDE*DEFAULT COMPANY', '12', 1)"_s);
    load();
    host::DBSync(*application_, hostHandle());
    EXPECT_EQ(data::GetEmpresaAtual(), QVariant(0));  // the host's session has no company set
    EXPECT_TRUE(standInCalls().isEmpty());
    EXPECT_EQ(hostConnection().enabledRole(), QString());
}

TEST_F(ConnectStepTest, SetEmpresaMakesTheCompanyCurrentAndPassesFailuresOn)
{
    load();
    module().Database1.adopt(hostHandle());
    module().SetEmpresa(7);
    const QVariant current = data::GetEmpresaAtual();
    EXPECT_EQ(current.typeId(), QMetaType::Int);
    EXPECT_EQ(current.toInt(), 7);

    module().Database1.close();
    module().Database1.setParams(ParameterList({u"SERVER NAME="_s + dir_.filePath(u"missing.norvadb"_s)}));
    EXPECT_THROW(module().SetEmpresa(7), data::DatabaseError);
}

class TranslationFileTest : public LibraryTest {};

TEST_F(TranslationFileTest, TheSecondLanguageOfTheFileOrItsLastIsApplied)
{
    struct Case {
        const char* name;
        QString content;  // null: no file
        QString language;
        QString yes;  // Qt's "&Yes" as the library's windows then show it
    };
    // Without a file, Qt's own Portuguese; the file's language has the last word.
    const Case cases[] = {
        {"no file", QString(), QString(), u"&Sim"_s},
        {"one language", u"; texts\n[Português]\nQPlatformTheme|&Yes=&Sim\n"_s, u"Português"_s, u"&Sim"_s},
        {"three languages", u"[Português]\nQPlatformTheme|&Yes=&Sim\n\n[Español]\nQPlatformTheme|&Yes=&Sí\n"
                            u"[English]\nQPlatformTheme|&Yes=&Yes\n"_s,
         u"Español"_s, u"&Sí"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dir_.filePath(u"traducaodevexpress.ini"_s));
        if (!c.content.isNull())
            writeTranslationFile(c.content);
        load();
        EXPECT_EQ(module().cxLocalizer.isActive(), !c.content.isNull());
        EXPECT_EQ(module().cxLocalizer.activeLanguage(), c.language);
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), c.yes);
        EXPECT_TRUE(ui_.messages.isEmpty());
        application_.reset();
    }
}

TEST_F(TranslationFileTest, AMalformedFileIsReportedAndTheLoadGoesOn)
{
    const std::pair<QString, QString> cases[] = {
        {u"[Português]\nQPlatformTheme|&Yes=&Sim\nsem sinal de igual\n"_s,
         u"traducaodevexpress.ini, line 3: expected [Language] or Context|Source text=Translation"_s},
        {u"QPlatformTheme|&Yes=&Sim\n"_s,
         u"traducaodevexpress.ini, line 1: a translation comes before the first [Language]"_s},
        {u"[English]\n[english]\n"_s, u"traducaodevexpress.ini, line 2: language english is named twice"_s},
        {u"[Português\n"_s, u"traducaodevexpress.ini, line 1: a language section is written [Name]"_s},
    };
    for (const auto& [content, message] : cases) {
        SCOPED_TRACE(message.toStdString());
        ui_.messages.clear();
        writeTranslationFile(content);
        load();
        ASSERT_NE(data::DataModule_Library, nullptr);
        EXPECT_FALSE(module().cxLocalizer.isActive());
        EXPECT_EQ(ui_.texts(), QStringList{message});
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), u"&Sim"_s);  // Qt's own Portuguese
        application_.reset();
    }
}

}  // namespace
}  // namespace norva::test
