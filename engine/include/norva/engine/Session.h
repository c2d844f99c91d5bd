#pragma once

#include <QtGlobal>
#include <memory>

#include "norva/engine/Export.h"

namespace norva::engine {

// An engine session groups the database handles of one client, as the suite's
// database layer does: a handle can be adopted only by a connection of the
// session it was opened in. Every process has one default session.
class NORVA_ENGINE_EXPORT Session {
public:
    static std::shared_ptr<Session> defaultSession();
    static std::shared_ptr<Session> create();

    quint64 id() const { return id_; }

private:
    explicit Session(quint64 id) : id_(id) {}
    quint64 id_;
};

}  // namespace norva::engine
