#include "norva/engine/Clock.h"

#include <atomic>

namespace norva::engine {

namespace {
std::atomic<qint64> offsetSeconds{0};
}

QDateTime serverNow()
{
    return QDateTime::currentDateTime().addSecs(offsetSeconds.load(std::memory_order_relaxed));
}

void setServerClockOffset(qint64 seconds)
{
    offsetSeconds.store(seconds, std::memory_order_relaxed);
}

qint64 serverClockOffset()
{
    return offsetSeconds.load(std::memory_order_relaxed);
}

}  // namespace norva::engine
