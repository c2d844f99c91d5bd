// The connection component "Data_Base" and the library's statements.
#include <QDebug>
#include <QSqlDatabase>
#include <stdexcept>

#include "LibraryFixture.h"
#include "data/DatabaseError.h"
#include "data/Query.h"
#include "norva_engine.h"

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;
using data::Database;
using data::DatabaseError;
using data::ParameterList;
using data::Query;

class DatabaseTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        exec(u"INSERT INTO NORVA_FIS.EMPRESA VALUES (1, 'Alfa')"_s);
        exec(u"INSERT INTO NORVA_FIS.EMPRESA VALUES (2, 'Beta')"_s);
        load();
    }

    Database& database() const { return module().Database1; }
};

TEST_F(DatabaseTest, StatementsFindTheComponentByNameWithoutRegardToCase)
{
    for (const QString& name : {u"Data_Base"_s, u"data_base"_s, u"DATA_BASE"_s})
        EXPECT_EQ(Database::find(name), &database()) << name.toStdString();
    EXPECT_EQ(Database::find(u"Other"_s), nullptr);

    Query unknown(u"Other"_s);
    unknown.setSql({u"select 1 from dual"_s});
    EXPECT_THROW(unknown.open(), std::runtime_error);
}

TEST_F(DatabaseTest, ParameterValuesAreFoundByNameFirstLineFirst)
{
    const ParameterList params =
        ParameterList::fromText(u"LANGUAGE=2\r\nlanguage=3\r\nNOVALUE\r\nEMPTY=\r\nA=b=c\r\n"_s);
    EXPECT_EQ(params.lines().size(), 5);
    const std::pair<const char*, const char*> cases[] = {
        {"Language", "2"}, {"EMPTY", ""}, {"NOVALUE", ""}, {"A", "b=c"}, {"MISSING", ""},
    };
    for (const auto& [name, value] : cases)
        EXPECT_EQ(params.value(QString::fromLatin1(name)), QString::fromLatin1(value)) << name;
    EXPECT_TRUE(ParameterList::fromText(QString()).isEmpty());
}

TEST_F(DatabaseTest, TheParameterListCannotChangeWhileConnected)
{
    database().adopt(hostHandle());
    const ParameterList before = database().params();
    EXPECT_THROW(database().setParams(ParameterList({u"LANGUAGE=3"_s})), std::logic_error);
    EXPECT_EQ(database().params(), before);

    database().close();
    database().setParams(ParameterList({u"LANGUAGE=3"_s}));
    EXPECT_EQ(database().params().value(u"LANGUAGE"_s), u"3"_s);
}

TEST_F(DatabaseTest, ClosingAnAdoptedConnectionLetsTheHandleGo)
{
    database().adopt(hostHandle());
    EXPECT_EQ(database().state(), Database::State::Adopted);
    EXPECT_EQ(libraryConnection().get(), &hostConnection());
    database().close();
    EXPECT_EQ(database().state(), Database::State::None);
    EXPECT_EQ(norva_db_exec(hostHandle(), "DELETE NORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 2"), 0)
        << norva_last_error();
}

TEST_F(DatabaseTest, TheFirstStatementOpensAnOwnConnectionThatCloseEnds)
{
    Query query;
    query.setSql({u"select count(*) N from NORVA_FIS.EMPRESA"_s});
    query.open();
    EXPECT_EQ(query.fieldByName(u"N"_s).asInteger(), 2);
    EXPECT_EQ(database().state(), Database::State::Own);
    const std::shared_ptr<engine::Connection> own = libraryConnection();
    EXPECT_NE(own.get(), &hostConnection());
    EXPECT_EQ(own->path(), path_);

    database().close();
    EXPECT_FALSE(query.isActive());
    EXPECT_FALSE(own->isOpen());
}

TEST_F(DatabaseTest, ClosingAllStatementsClosesEveryOpenQuery)
{
    database().adopt(hostHandle());
    Query first;
    Query second;
    for (Query* query : {&first, &second}) {
        query->setSql({u"select * from NORVA_FIS.EMPRESA"_s});
        query->open();
    }
    database().closeAllStatements();
    EXPECT_FALSE(first.isActive());
    EXPECT_FALSE(second.isActive());
    EXPECT_EQ(database().state(), Database::State::Adopted);
    first.open();  // a closed query opens again
    EXPECT_TRUE(first.isActive());
}

TEST_F(DatabaseTest, AHandleOfAnotherSessionIsRefused)
{
    norva_session* session = norva_session_new();
    norva_db* foreign = nullptr;
    ASSERT_EQ(norva_db_open(path_.toUtf8().constData(), session, nullptr, &foreign), 0);
    try {
        database().adopt(foreign);
        ADD_FAILURE() << "adopted a foreign handle";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.text(), u"Database handle owned by a different session"_s);
    }
    EXPECT_EQ(database().state(), Database::State::None);
    norva_db_close(foreign);
    norva_session_free(session);
}

// Each adoption makes a new driver: the one before must leave Qt's registry,
// and a handoff repeated for every screen must not pile up connections.
TEST_F(DatabaseTest, RepeatedAdoptionsAndOwnConnectionsKeepOneRegisteredConnection)
{
    const qsizetype before = QSqlDatabase::connectionNames().size();
    for (int round = 0; round < 3; ++round) {
        database().adopt(hostHandle());
        database().close();
        Query own;
        own.setSql({u"select count(*) from NORVA_FIS.EMPRESA"_s});
        own.open();
        EXPECT_EQ(database().state(), Database::State::Own);
        own.close();
        database().close();
    }
    database().adopt(hostHandle());
    EXPECT_EQ(libraryConnection().get(), &hostConnection());
    EXPECT_LE(QSqlDatabase::connectionNames().size(), before + 1);
}

class QueryTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        database().adopt(hostHandle());
    }
};

TEST_F(QueryTest, LinesAreSentAsOneStatementAndFieldsAreFoundWithoutRegardToCase)
{
    Query query;
    query.setSql({u"select CODIGO_EMPRESA,"_s, u"   RAZAO_SOCIAL Nome"_s, u"from NORVA_FIS.EMPRESA"_s,
                  u"where CODIGO_EMPRESA >= :minimo"_s, u"order by 1  "_s});
    query.setFloat(u"MINIMO"_s, 1);
    query.open();
    QStringList rows;
    for (; !query.eof(); query.next())
        rows << u"%1 %2"_s.arg(query.fieldByName(u"codigo_empresa"_s).asInteger())
                    .arg(query.fieldByName(u"NOME"_s).asString());
    EXPECT_EQ(rows, (QStringList{u"1 Alfa"_s, u"2 Beta"_s}));
    EXPECT_EQ(query.fieldByName(u"nome"_s).asString(), u"Beta"_s);  // the last row stays current
    EXPECT_THROW(query.fieldByName(u"CGC"_s), std::runtime_error);
}

TEST_F(QueryTest, TypedParametersReachTheDatabaseAsTheirType)
{
    exec(u"CREATE TABLE NORVA_FIS.VALORES (N NUMBER, S VARCHAR2(40), D DATE)"_s);
    const QDateTime moment(QDate(2024, 2, 29), QTime(23, 59, 58));
    struct Case {
        const char* name;
        std::function<void(Query&)> bind;
        const char* expected;  // N|S|D as the database stores them
    };
    const Case cases[] = {
        {"float", [](Query& q) { q.setFloat(u"n"_s, 12.5); }, "12.5|<null>|<null>"},
        {"string", [](Query& q) { q.setString(u"s"_s, u"Ação"_s); }, "<null>|Ação|<null>"},
        {"date", [](Query& q) { q.setDate(u"d"_s, QDate(2024, 2, 29)); }, "<null>|<null>|2024-02-29 00:00:00"},
        {"date-time", [&moment](Query& q) { q.setDateTime(u"d"_s, moment); }, "<null>|<null>|2024-02-29 23:59:58"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(u"DELETE NORVA_FIS.VALORES"_s);
        Query insert;
        insert.setSql({u"insert into NORVA_FIS.VALORES (N, S, D) values (:n, :s, :d)"_s});
        insert.setFloat(u"n"_s, 0);
        insert.setString(u"s"_s, QString());
        insert.setDateTime(u"d"_s, QDateTime());
        c.bind(insert);
        EXPECT_EQ(insert.execute(), 1);
        EXPECT_EQ(query(u"select nullif(N, 0), S, D from NORVA_FIS.VALORES"_s), QString::fromUtf8(c.expected));
    }
}

TEST_F(QueryTest, ANameUsedTwiceTakesOneValue)
{
    Query query;
    query.setSql({u"select RAZAO_SOCIAL from NORVA_FIS.EMPRESA"_s,
                  u"where CODIGO_EMPRESA = DECODE(:empresa, 0, CODIGO_EMPRESA, :empresa)"_s});
    query.setFloat(u"empresa"_s, 2);
    query.open();
    EXPECT_EQ(query.fieldByName(u"RAZAO_SOCIAL"_s).asString(), u"Beta"_s);
    query.next();
    EXPECT_TRUE(query.eof());
}

TEST_F(QueryTest, AnEmptyResultIsAtItsEndWithNullFields)
{
    Query query;
    query.setSql({u"select RAZAO_SOCIAL from NORVA_FIS.EMPRESA where 1 = 0"_s});
    query.open();
    EXPECT_TRUE(query.eof());
    const data::Field field = query.fieldByName(u"RAZAO_SOCIAL"_s);
    EXPECT_TRUE(field.isNull());
    EXPECT_EQ(field.asString(), QString());
    EXPECT_EQ(field.asFloat(), 0.0);
}

TEST_F(QueryTest, AFailureCarriesTheDatabasesTextOnly)
{
    Query query;
    query.setSql({u"select SEGREDO from NORVA_FIS.NAO_EXISTE"_s});
    try {
        query.open();
        ADD_FAILURE() << "no failure";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.text(), u"ORA-00942: table or view does not exist"_s);
    }
    EXPECT_FALSE(query.isActive());
}

}  // namespace
}  // namespace norva::test
