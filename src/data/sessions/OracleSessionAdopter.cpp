// An Oracle session: the host hands over its OCI environment and service
// context as a norva_oci_session. Qt's Oracle driver plug-in exports no
// class, so this build compiles the driver in from Qt's own sources, the way
// Qt documents for a driver made on a native handle.
#include <QString>
#include <qsql_oci_p.h>

#include "data/DatabaseError.h"
#include "data/SessionAdopter.h"
#include "norva_contabilizacao.h"

namespace norva::data {
namespace {

class OracleSessionAdopter final : public SessionAdopter {
public:
    QSqlDriver* adopt(HostHandle handle) const override
    {
        const auto* session = static_cast<const norva_oci_session*>(handle);
        if (!session || !session->environment || !session->service_context)
            throw DatabaseError(QStringLiteral("The host handed over no Oracle session"));
        return new QOCIDriver(static_cast<OCIEnv*>(session->environment),
                              static_cast<OCISvcCtx*>(session->service_context));
    }

    QSqlDriver* ownConnectionDriver() const override { return new QOCIDriver; }

    // QOCIDriver::close ends the session and its destructor frees the
    // environment: both belong to the host.
    bool lettingGoKeepsHostSession() const override { return false; }

    // Oracle waits for another session's rows by itself; Qt's Oracle driver
    // offers no way to watch or cancel that wait.
    void observeWaits(QSqlDriver&, WaitObserver) const override {}
};

}  // namespace

const SessionAdopter& sessionAdopter()
{
    static const OracleSessionAdopter adopter;
    return adopter;
}

}  // namespace norva::data
