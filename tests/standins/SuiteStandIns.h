#pragma once

// Stand-ins for the few objects of the suite's schema that the library's
// spine touches, until tests run on the suite's own database: the session
// table, the company table, the role and three routines. Drop this file when
// the suite creates them.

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

// The stand-in routines called so far, e.g. "SET_NLS_PARAMETERS",
// "SET_EMPRESA(12)"; cleared by clearStandInCalls().
QStringList standInCalls();
void clearStandInCalls();

}  // namespace norva::test
