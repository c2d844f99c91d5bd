// GetNomeEmpresa, GetEmpresaAtual and GetDataServidor.
#include "LibraryFixture.h"
#include "data/DatabaseError.h"
#include "data/Norva.h"
#include "norva/engine/Clock.h"

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;

// Fixture that inserts two companies before load(): code 1 with an accented name and code 2 with a
// null name.
class NorvaRoutinesTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        exec(u"INSERT INTO NORVA_FIS.EMPRESA VALUES (1, 'Indústria São João')"_s);
        exec(u"INSERT INTO NORVA_FIS.EMPRESA VALUES (2, NULL)"_s);
        load();
    }
};

// Only the letters a to z are raised, so "Indústria São João" comes back as "INDúSTRIA SãO JOãO".
// A null name (code 2) and an unknown code (99) both give an empty QString, and zero or a negative
// code gives "<Todas>".
TEST_F(NorvaRoutinesTest, GetNomeEmpresaRaisesOnlyAToZ)
{
    module().Database1.adopt(hostHandle());
    const std::pair<double, QString> cases[] = {
        {1, u"INDúSTRIA SãO JOãO"_s}, {2, QString()}, {99, QString()}, {0, u"<Todas>"_s}, {-5, u"<Todas>"_s},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(data::GetNomeEmpresa(code), name) << code;
}

TEST_F(NorvaRoutinesTest, GetNomeEmpresaOfAllCompaniesAsksNothingOfTheDatabase)
{
    // No database to reach: a statement would fail.
    module().Database1.setParams(data::ParameterList({u"SERVER NAME="_s + dir_.filePath(u"missing.norvadb"_s)}));
    for (double code : {0.0, -5.0})
        EXPECT_EQ(data::GetNomeEmpresa(code), u"<Todas>"_s) << code;
    // Database1's state is still None after codes 0 and -5, so "<Todas>" came without a
    // connection. Code 1 does reach for the missing database and throws.
    EXPECT_EQ(module().Database1.state(), data::Database::State::None);
    EXPECT_THROW(data::GetNomeEmpresa(1), data::DatabaseError);
}

TEST_F(NorvaRoutinesTest, FailuresReachTheCallerUnchanged)
{
    module().Database1.adopt(hostHandle());
    // With the table dropped, the query fails, and the caller must see the database's own message
    // text rather than a rewrapped one.
    exec(u"DROP TABLE NORVA_FIS.EMPRESA"_s);
    try {
        data::GetNomeEmpresa(1);
        ADD_FAILURE() << "no failure";
    } catch (const data::DatabaseError& error) {
        EXPECT_EQ(error.text(), u"ORA-00942: table or view does not exist"_s);
    }
}

TEST_F(NorvaRoutinesTest, GetEmpresaAtualIsAnIntegerVariant)
{
    module().Database1.adopt(hostHandle());
    // Sets the current company in the same session. The result must be an Int variant holding 7,
    // not a double.
    exec(u"BEGIN NORVA.PKG_NORVA.SET_EMPRESA(7); END;"_s);
    const QVariant company = data::GetEmpresaAtual();
    EXPECT_EQ(company.typeId(), QMetaType::Int);
    EXPECT_EQ(company.toInt(), 7);
}

TEST_F(NorvaRoutinesTest, GetDataServidorReadsTheServersClockToTheSecond)
{
    module().Database1.adopt(hostHandle());
    // With the server clock an hour ahead, the result must have zero milliseconds and lie 3600
    // seconds ahead of the workstation, give or take 2 seconds.
    engine::setServerClockOffset(3600);
    const QDateTime server = data::GetDataServidor();
    const QDateTime workstation = QDateTime::currentDateTime();
    EXPECT_EQ(server.time().msec(), 0);
    EXPECT_NEAR(double(workstation.secsTo(server)), 3600.0, 2.0);
}

}  // namespace
}  // namespace norva::test
