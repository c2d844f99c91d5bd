#include "core/WriterWaits.h"

#include <sqlite3.h>

#include <QHash>
#include <thread>

namespace norva::engine {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// SQLite's own busy timeout sleeps these steps, then the last one over and
// over: short first, for the usual writer that commits within milliseconds.
constexpr milliseconds steps[] = {milliseconds(1),  milliseconds(2),  milliseconds(5),  milliseconds(10),
                                  milliseconds(15), milliseconds(20), milliseconds(25), milliseconds(25),
                                  milliseconds(25), milliseconds(50), milliseconds(50), milliseconds(100)};
constexpr auto unobservedLimit = std::chrono::seconds(10);
constexpr auto tellingInterval = milliseconds(250);

// The waits of each native connection, for the error of a statement that
// failed "busy" to be told from its handle alone.
std::mutex registryMutex;
QHash<sqlite3*, WriterWaits*>& registry()
{
    static QHash<sqlite3*, WriterWaits*> waits;
    return waits;
}

}  // namespace

WriterWaits::WriterWaits(sqlite3* db) : db_(db)
{
    sqlite3_busy_handler(db_, &WriterWaits::onBusy, this);
    const std::lock_guard lock(registryMutex);
    registry().insert(db_, this);
}

WriterWaits::~WriterWaits()
{
    const std::lock_guard lock(registryMutex);
    registry().remove(db_);
}

void WriterWaits::setObserver(WaitObserver observer)
{
    auto shared = observer ? std::make_shared<WaitObserver>(std::move(observer)) : nullptr;
    const std::lock_guard lock(mutex_);
    observer_ = std::move(shared);
}

bool WriterWaits::cancelledOn(sqlite3* db)
{
    const std::lock_guard lock(registryMutex);
    WriterWaits* waits = registry().value(db);
    if (!waits)
        return false;
    const std::lock_guard own(waits->mutex_);
    return std::exchange(waits->cancelled_, false);
}

int WriterWaits::onBusy(void* self, int attempts)
{
    return static_cast<WriterWaits*>(self)->retry(attempts) ? 1 : 0;
}

bool WriterWaits::retry(int attempts)
{
    const Clock::time_point now = Clock::now();
    std::shared_ptr<WaitObserver> observer;
    {
        const std::lock_guard lock(mutex_);
        if (attempts == 0) {
            started_ = lastTold_ = now;
            since_ = QDateTime::currentDateTime();
            cancelled_ = false;
        }
        observer = observer_;
    }
    if (observer) {
        if (now - lastTold_ >= tellingInterval) {
            lastTold_ = now;
            bool goOn = false;
            try {
                goOn = (*observer)({since_, std::chrono::duration_cast<milliseconds>(now - started_).count()});
            } catch (...) {
                // an observer that fails cannot be told again: the wait ends
            }
            if (!goOn) {
                const std::lock_guard lock(mutex_);
                cancelled_ = true;
                return false;
            }
        }
    } else if (now - started_ >= unobservedLimit) {
        return false;
    }
    std::this_thread::sleep_for(steps[std::min<size_t>(size_t(attempts), std::size(steps) - 1)]);
    return true;
}

}  // namespace norva::engine
