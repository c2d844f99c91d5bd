#include "SuiteStandIns.h"

#include "norva/engine/Connection.h"
#include "norva/engine/Routines.h"
#include "norva/engine/Session.h"
#include "norva/engine/Values.h"

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;

QStringList& calls()
{
    static QStringList recorded;
    return recorded;
}

const QString companyVariable = u"PKG_NORVA.EMPRESA"_s;

QVariant setNlsParameters(engine::Connection&, const QVariantList&)
{
    calls() << u"SET_NLS_PARAMETERS"_s;
    return {};
}

QVariant setEmpresa(engine::Connection& connection, const QVariantList& arguments)
{
    calls() << u"SET_EMPRESA(%1)"_s.arg(engine::formatNumber(arguments[0].toDouble()));
    connection.setPackageVariable(companyVariable, arguments[0]);
    return {};
}

QVariant getEmpresa(engine::Connection& connection, const QVariantList&)
{
    return connection.packageVariable(companyVariable);
}

void registerRoutines()
{
    static const bool registered = [] {
        engine::Routines::addProcedure(u"NORVA.SET_NLS_PARAMETERS"_s, 0, 0, &setNlsParameters);
        engine::Routines::addProcedure(u"NORVA.PKG_NORVA.SET_EMPRESA"_s, 1, 1, &setEmpresa);
        engine::Routines::addFunction(u"NORVA.PKG_NORVA.GET_EMPRESA"_s, 0, 0, &getEmpresa);
        return true;
    }();
    (void)registered;
}

}  // namespace

void createSuiteStandIns(engine::Connection& connection, const QString& rolePassword)
{
    registerRoutines();
    connection.execute(
        u"CREATE TABLE norva.norva_session (NAME VARCHAR2(100), C_VALUE VARCHAR2(4000), N_VALUE NUMBER)"_s);
    connection.execute(
        u"CREATE TABLE NORVA_FIS.EMPRESA (CODIGO_EMPRESA NUMBER PRIMARY KEY, RAZAO_SOCIAL VARCHAR2(100))"_s);
    connection.execute(u"CREATE ROLE NORVA_USER IDENTIFIED BY \"%1\""_s.arg(rolePassword));
}

void createStandInDatabase(const QString& path, const QString& rolePassword)
{
    engine::OpenOptions options;
    options.create = true;
    const auto connection = engine::Connection::open(path, engine::Session::defaultSession(), options);
    createSuiteStandIns(*connection, rolePassword);
    connection->close();
}

QStringList standInCalls()
{
    return calls();
}

void clearStandInCalls()
{
    calls().clear();
}

}  // namespace norva::test
