#include "norva/engine/Session.h"

#include <atomic>

namespace norva::engine {

namespace {
std::atomic<quint64> nextSessionId{1};
}

std::shared_ptr<Session> Session::defaultSession()
{
    static const std::shared_ptr<Session> session(new Session(nextSessionId++));
    return session;
}

std::shared_ptr<Session> Session::create()
{
    return std::shared_ptr<Session>(new Session(nextSessionId++));
}

}  // namespace norva::engine
