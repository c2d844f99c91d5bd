#include "platform/FileSystemRules.h"

#include <sqlite3.h>

#include <mutex>

#if defined(__linux__)
#  include <fcntl.h>
#  include <sys/stat.h>
#  include <unistd.h>

#  include <cstdarg>
#  include <map>
#  include <set>
#  include <utility>
#endif

namespace norva::engine::platform {

#if defined(__linux__) && defined(F_OFD_SETLK)

namespace {

using Fcntl = int (*)(int, int, ...);
using Close = int (*)(int);
using Open = int (*)(const char*, int, int);

Fcntl systemFcntl = nullptr;
Close systemClose = nullptr;
Open systemOpen = nullptr;

// SQLite counts the locks of a file per process (its inode table) and takes
// each through whichever descriptor of the file is at hand. One duplicate
// descriptor per file therefore holds all of them, exactly as the process
// held them with POSIX locks; it lives as long as a descriptor SQLite locked
// through is open, so that a file number used again later is never mistaken
// for a file that has gone.
class LockHolders {
public:
    // The descriptor that holds the locks of `fd`'s file, or -1 with errno.
    int holderFor(int fd)
    {
        std::lock_guard guard(mutex_);
        if (const auto known = fileOf_.find(fd); known != fileOf_.end())
            return holders_.at(known->second).descriptor;
        struct stat status {};
        if (::fstat(fd, &status) != 0)
            return -1;
        const File file{status.st_dev, status.st_ino};
        auto holder = holders_.find(file);
        if (holder == holders_.end()) {
            const int descriptor = systemFcntl(fd, F_DUPFD_CLOEXEC, 3);
            if (descriptor < 0)
                return -1;
            holder = holders_.emplace(file, Holder{descriptor, {}}).first;
        }
        holder->second.users.insert(fd);
        fileOf_.emplace(fd, file);
        return holder->second.descriptor;
    }

    void forget(int fd)
    {
        std::lock_guard guard(mutex_);
        const auto known = fileOf_.find(fd);
        if (known == fileOf_.end())
            return;
        const auto holder = holders_.find(known->second);
        fileOf_.erase(known);
        holder->second.users.erase(fd);
        if (holder->second.users.empty()) {
            systemClose(holder->second.descriptor);
            holders_.erase(holder);
        }
    }

private:
    using File = std::pair<dev_t, ino_t>;
    struct Holder {
        int descriptor;
        std::set<int> users;
    };

    std::mutex mutex_;
    std::map<File, Holder> holders_;
    std::map<int, File> fileOf_;
};

LockHolders& lockHolders()
{
    static LockHolders holders;
    return holders;
}

int lockingFcntl(int fd, int command, ...)
{
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);

    int ofdCommand;
    switch (command) {
    case F_SETLK:
        ofdCommand = F_OFD_SETLK;
        break;
    case F_SETLKW:
        ofdCommand = F_OFD_SETLKW;
        break;
    case F_GETLK:
        ofdCommand = F_OFD_GETLK;
        break;
    default:
        return systemFcntl(fd, command, argument);
    }
    const int holder = lockHolders().holderFor(fd);
    if (holder < 0)
        return -1;
    auto* lock = static_cast<struct flock*>(argument);
    lock->l_pid = 0;  // required of OFD lock requests
    return systemFcntl(holder, ofdCommand, lock);
}

int closingClose(int fd)
{
    lockHolders().forget(fd);
    return systemClose(fd);
}

int privateOpen(const char* path, int flags, int mode)
{
    // SQLite asks for its default 0644 only for a database file it makes
    // itself; a journal or log asks for its database's mode and keeps it.
    constexpr int sqliteDefaultMode = 0644;
    if ((flags & O_CREAT) && mode == sqliteDefaultMode)
        mode = 0600;
    return systemOpen(path, flags, mode);
}

template <typename Function>
Function replaceSystemCall(sqlite3_vfs* vfs, const char* name, Function replacement)
{
    const auto original = reinterpret_cast<Function>(vfs->xGetSystemCall(vfs, name));
    if (original && vfs->xSetSystemCall(vfs, name, reinterpret_cast<sqlite3_syscall_ptr>(replacement)) == SQLITE_OK)
        return original;
    return nullptr;
}

void apply()
{
    sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
    if (!vfs || vfs->iVersion < 3 || !vfs->xSetSystemCall)
        return;
    systemOpen = replaceSystemCall<Open>(vfs, "open", privateOpen);
    // Closing must forget a descriptor before any lock is taken through one.
    systemClose = replaceSystemCall<Close>(vfs, "close", closingClose);
    if (systemClose)
        systemFcntl = replaceSystemCall<Fcntl>(vfs, "fcntl", lockingFcntl);
}

}  // namespace

void applyFileSystemRules()
{
    static std::once_flag once;
    std::call_once(once, apply);
}

#else

void applyFileSystemRules() {}

#endif

}  // namespace norva::engine::platform
