// The embedded engine's session: the host hands over its norva_db handle,
// which the engine's QtSql driver shares without ever closing it.
#include <QSqlError>

#include "data/DatabaseError.h"
#include "data/SessionAdopter.h"
#include "norva/engine/Connection.h"
#include "norva/engine/Driver.h"

namespace norva::data {
namespace {

class EngineSessionAdopter final : public SessionAdopter {
public:
    QSqlDriver* adopt(HostHandle handle) const override
    {
        auto driver = std::make_unique<engine::Driver>();
        if (!driver->adopt(static_cast<norva_db*>(handle)))
            throw DatabaseError(driver->lastError());
        return driver.release();
    }

    QSqlDriver* ownConnectionDriver() const override { return new engine::Driver; }

    bool lettingGoKeepsHostSession() const override { return true; }

    void observeWaits(QSqlDriver& driver, WaitObserver observer) const override
    {
        const auto connection = static_cast<engine::Driver&>(driver).connection();
        if (!connection)
            return;
        if (!observer) {
            connection->setWaitObserver({});
            return;
        }
        connection->setWaitObserver([observer = std::move(observer)](const engine::WriterWait& wait) {
            return observer({wait.since, std::chrono::milliseconds(wait.waitedMs)});
        });
    }
};

}  // namespace

const SessionAdopter& sessionAdopter()
{
    static const EngineSessionAdopter adopter;
    return adopter;
}

}  // namespace norva::data
