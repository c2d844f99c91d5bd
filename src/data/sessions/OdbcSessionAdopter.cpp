// An ODBC connection: the host hands over its environment and connection
// handles as a norva_odbc_session. Qt's ODBC driver plug-in exports no
// class, so this build compiles the driver in from Qt's own sources, the way
// Qt documents for a driver made on a native handle.
#include <QString>
#include <qsql_odbc_p.h>

#include "data/DatabaseError.h"
#include "data/SessionAdopter.h"
#include "norva_contabilizacao.h"

namespace norva::data {
namespace {

class OdbcSessionAdopter final : public SessionAdopter {
public:
    QSqlDriver* adopt(HostHandle handle) const override
    {
        const auto* session = static_cast<const norva_odbc_session*>(handle);
        if (!session || !session->environment || !session->connection)
            throw DatabaseError(QStringLiteral("The host handed over no ODBC connection"));
        return new QODBCDriver(session->environment, session->connection);
    }

    QSqlDriver* ownConnectionDriver() const override { return new QODBCDriver; }

    // QODBCDriver::close disconnects and frees both handles, the host's.
    bool lettingGoKeepsHostSession() const override { return false; }

    // The server waits for another session's rows by itself; Qt's ODBC
    // driver offers no way to watch or cancel that wait.
    void observeWaits(QSqlDriver&, WaitObserver) const override {}
};

}  // namespace

const SessionAdopter& sessionAdopter()
{
    static const OdbcSessionAdopter adopter;
    return adopter;
}

}  // namespace norva::data
