// What each database session keeps for itself: the current company, the
// language settings, the host's parameter rows, the companies its user may
// see, and the role it may enable.
#include "SuiteFixture.h"

using namespace norva;
using namespace norva::test;
using namespace Qt::StringLiterals;

namespace {

class Session : public SuiteTest {
protected:
    std::shared_ptr<engine::Connection> openAs(const QString& user)
    {
        engine::OpenOptions options;
        options.user = user;
        return engine::Connection::open(path_, engine::Session::create(), options);
    }

    static QString rowsOf(const std::shared_ptr<engine::Connection>& c, const QString& sql)
    {
        engine::Statement s(c, sql);
        s.execute();
        return rows(s);
    }
};

TEST_F(Session, CurrentCompanyBelongsToTheSession)
{
    const QString current = u"select NORVA.PKG_NORVA.Get_Empresa EMPRESA from dual"_s;
    EXPECT_EQ(query(current), u"<null>"_s);
    exec(u"BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:empresa); END;"_s, {{u"empresa"_s, 12.0}});
    EXPECT_EQ(query(current), u"12"_s);
    EXPECT_EQ(rowsOf(openAs({}), current), u"<null>"_s);
    exec(u"BEGIN NORVA.PKG_NORVA.SET_EMPRESA(NULL); END;"_s);
    EXPECT_EQ(query(current), u"<null>"_s);
}

TEST_F(Session, LanguageSettingsAreRecordedForTheSession)
{
    exec(u"BEGIN NORVA.SET_NLS_PARAMETERS; END;"_s);
    EXPECT_EQ(db_->packageVariable(u"NORVA.NLS_LANGUAGE"_s), QVariant(u"BRAZILIAN PORTUGUESE"_s));
    EXPECT_EQ(db_->packageVariable(u"NORVA.NLS_DATE_FORMAT"_s), QVariant(u"DD/MM/YYYY"_s));
    EXPECT_EQ(db_->packageVariable(u"NORVA.NLS_NUMERIC_CHARACTERS"_s), QVariant(u",."_s));
}

TEST_F(Session, HostParameterRowsAreSeenOnlyByTheirSession)
{
    exec(u"INSERT INTO norva.norva_session (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '3', 1)"_s);
    EXPECT_EQ(rowsOf(openAs({}), u"select count(*) from norva.norva_session"_s), u"0"_s);
    EXPECT_EQ(query(u"select count(*) from norva.norva_session"_s), u"1"_s);
}

TEST_F(Session, EachUserSeesTheCompaniesGrantedToIt)
{
    for (int company : {1, 2, 3})
        exec(u"INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (:c, 'E' || :c)"_s,
             {{u"c"_s, company}});
    exec(u"INSERT INTO NORVA.USUARIO VALUES ('NORVA', 'Demonstração', 1)"_s);
    exec(u"INSERT INTO NORVA.USUARIO VALUES ('CONTADOR', 'Contador', 1)"_s);
    exec(u"INSERT INTO NORVA.USUARIO VALUES ('EX_FUNCIONARIO', 'Desligado', 0)"_s);
    exec(u"INSERT INTO NORVA.USUARIO_EMPRESA VALUES ('NORVA', 1)"_s);
    exec(u"INSERT INTO NORVA.USUARIO_EMPRESA VALUES ('NORVA', 2)"_s);
    exec(u"INSERT INTO NORVA.USUARIO_EMPRESA VALUES ('CONTADOR', 3)"_s);
    exec(u"INSERT INTO NORVA.USUARIO_EMPRESA VALUES ('EX_FUNCIONARIO', 1)"_s);
    const QString permitted = u"SELECT CODIGO_EMPRESA FROM NORVA.EMPRESAS_PERMITIDAS ORDER BY 1"_s;
    EXPECT_EQ(query(permitted), u"1;2"_s);
    EXPECT_EQ(rowsOf(openAs(u"contador"_s), permitted), u"3"_s);
    EXPECT_EQ(rowsOf(openAs(u"EX_FUNCIONARIO"_s), permitted), u""_s);
}

TEST_F(Session, TheRoleIsEnabledOnlyWithItsPassword)
{
    EXPECT_EQ(failure(u"SET ROLE NORVA_USER IDENTIFIED BY OutraSenha"_s).left(9), u"ORA-01979"_s);
    exec(u"SET ROLE NORVA_USER IDENTIFIED BY "_s + rolePassword);
    EXPECT_EQ(db_->enabledRole(), u"NORVA_USER"_s);
}

}  // namespace
