#pragma once

#include "data/WaitObservation.h"

class QSqlDriver;

namespace norva::data {

// The host's open database session as DBSync receives it. What it points to
// depends on the database this build of the plug-in speaks to (see
// docs/deployment.md): the embedded engine's norva_db, or a small record of
// an Oracle or ODBC session's native handles.
using HostHandle = void*;

// The one place that knows which Qt SQL driver talks to the host's database;
// everything else in the library works on QSqlDatabase. Drivers are handed
// over to QSqlDatabase, which owns them.
class SessionAdopter {
public:
    virtual ~SessionAdopter() = default;

    // A driver already working inside the host's session. Throws
    // DatabaseError, with the driver's words, when the handle is refused.
    virtual QSqlDriver* adopt(HostHandle handle) const = 0;
    // A closed driver with which the library logs on by itself.
    virtual QSqlDriver* ownConnectionDriver() const = 0;
    // Whether closing and destroying an adopting driver leaves the host's
    // session as it was. Qt's own drivers take the native handles over and
    // end the session on close, so their adoptions are never let go.
    virtual bool lettingGoKeepsHostSession() const = 0;
    // Has the driver's session tell `observer` of its waits for another
    // session's writing (WaitObservation); an empty observer ends that.
    virtual void observeWaits(QSqlDriver& driver, WaitObserver observer) const = 0;
};

// The adopter this build was made for (the NORVA_HOST_DATABASE setting of
// the build).
const SessionAdopter& sessionAdopter();

}  // namespace norva::data
