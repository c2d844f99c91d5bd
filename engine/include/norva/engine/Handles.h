#pragma once

#include <memory>

#include "norva/engine/Connection.h"
#include "norva/engine/Export.h"
#include "norva/engine/Session.h"
#include "norva_engine.h"

namespace norva::engine {

// The connection behind a host's handle, for C++ code that shares the
// host's session (its routines, its tests); null for a null handle.
NORVA_ENGINE_EXPORT std::shared_ptr<Connection> connectionOf(const norva_db* handle);
// The session behind a host's session handle; null for a null handle.
NORVA_ENGINE_EXPORT std::shared_ptr<Session> sessionOf(const norva_session* handle);

}  // namespace norva::engine
