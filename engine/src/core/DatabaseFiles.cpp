#include "norva/engine/DatabaseFiles.h"

#include <QFile>
#include <QFileInfo>

#include "norva/engine/Errors.h"

#if defined(__linux__)
#  include <fcntl.h>
#endif

namespace norva::engine {

using namespace Qt::StringLiterals;

namespace {

const char* const companionSuffixes[] = {"-wal", "-shm", "-journal"};

// The byte of the shared-memory index that every session of the database
// holds a shared lock on while it is open (SQLite's "DMS" lock).
constexpr off_t sessionsLockByte = 128;

[[noreturn]] void createError(const QString& database, const QString& reason)
{
    throw OracleError(27040, u"file create error, unable to create file %1: %2"_s.arg(database, reason));
}

}  // namespace

QStringList existingCompanions(const QString& database)
{
    QStringList found;
    for (const char* suffix : companionSuffixes) {
        const QString companion = database + QLatin1StringView(suffix);
        if (QFileInfo(companion).exists() || QFileInfo(companion).isSymLink())
            found << companion;
    }
    return found;
}

bool isInUse(const QString& database)
{
#if defined(__linux__) && defined(F_OFD_GETLK)
    QFile index(database + u"-shm"_s);
    if (!index.open(QIODevice::ReadOnly))
        return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = sessionsLockByte;
    lock.l_len = 1;
    // An open file description lock of this descriptor conflicts with every
    // other lock, the engine's own ones of this process included.
    return ::fcntl(index.handle(), F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
#else
    Q_UNUSED(database);
    return false;
#endif
}

void removeStaleCompanions(const QString& database)
{
    const QStringList companions = existingCompanions(database);
    if (companions.isEmpty())
        return;
    if (isInUse(database))
        createError(database, u"a running session has it open (%1)"_s.arg(companions.join(u", "_s)));
    for (const QString& companion : companions) {
        QFile file(companion);
        if (!file.remove())
            createError(database, u"cannot remove %1 left by an ended session: %2"_s.arg(companion, file.errorString()));
    }
}

}  // namespace norva::engine
