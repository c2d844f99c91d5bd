#include "data/WaitObservation.h"

#include <QSqlDatabase>

#include "data/ConnectionName.h"
#include "data/Database.h"
#include "data/SessionAdopter.h"

namespace norva::data {

namespace {

QSqlDriver* libraryDriver()
{
    Database* database = Database::find(connectionName());
    return database ? database->connection().driver() : nullptr;
}

}  // namespace

WaitObservation::WaitObservation(WaitObserver observer)
{
    if (QSqlDriver* driver = libraryDriver())
        sessionAdopter().observeWaits(*driver, std::move(observer));
}

WaitObservation::~WaitObservation()
{
    try {
        if (QSqlDriver* driver = libraryDriver())
            sessionAdopter().observeWaits(*driver, {});
    } catch (const std::exception&) {
        // no connection left to watch
    }
}

}  // namespace norva::data
