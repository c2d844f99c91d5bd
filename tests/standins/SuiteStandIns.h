#pragma once

// Stand-ins for the few objects of the suite's schema that the library's
// spine touches: the session table, the company table, the role and three
// routines. The suite's own database has all of them; the stand-ins stay
// because their routines record every call (standInCalls()), which is how the
// tests of the library's connect step see what it ran.

#include <QString>
#include <QStringList>
#include <memory>

namespace norva::engine {
class Connection;
}

namespace norva::test {

// Creates norva.norva_session (NAME, C_VALUE, N_VALUE), NORVA_FIS.EMPRESA
// (CODIGO_EMPRESA, RAZAO_SOCIAL) and the role NORVA_USER with rolePassword,
// and registers NORVA.SET_NLS_PARAMETERS, NORVA.PKG_NORVA.SET_EMPRESA and
// NORVA.PKG_NORVA.GET_EMPRESA. The company is a package variable of the
// session, as in the suite.
void createSuiteStandIns(engine::Connection& connection, const QString& rolePassword);
// A new database file at `path` holding the stand-ins and nothing else.
void createStandInDatabase(const QString& path, const QString& rolePassword);

// The stand-in routines called so far, e.g. "SET_NLS_PARAMETERS",
// "SET_EMPRESA(12)"; cleared by clearStandInCalls().
QStringList standInCalls();
void clearStandInCalls();

}  // namespace norva::test
