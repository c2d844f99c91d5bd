#pragma once

#include <memory>

#include "norva/engine/Connection.h"
#include "norva/engine/Session.h"

// The C API's opaque handles.
struct norva_db {
    std::shared_ptr<norva::engine::Connection> connection;
};

struct norva_session {
    std::shared_ptr<norva::engine::Session> session;
};
