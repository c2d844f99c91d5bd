#include "core/Modules.h"

#include <QDir>
#include <QLibrary>
#include <QMutex>
#include <QSet>

#include "norva/engine/Errors.h"
#include "platform/LibraryLocation.h"

namespace norva::engine::modules {

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void missing(const QString& name)
{
    throw OracleError(6508, u"PL/SQL: could not find program unit being called: \"%1\""_s.arg(name));
}

}  // namespace

void load(const QString& name)
{
    // The name comes from the database file, and loading a library runs its
    // load-time code: only the routine modules installed with the engine
    // load, never another library of its folder, never a path.
    static const QSet<QString> routineModules = {u"norva_suite"_s};
    if (!routineModules.contains(name))
        missing(name);

    static QMutex mutex;
    static QSet<QString> loaded;
    QMutexLocker locker(&mutex);
    if (loaded.contains(name))
        return;

    const QString folder = platform::folderOfModuleContaining(reinterpret_cast<const void*>(&load));
    QLibrary library(QDir(folder).filePath(name));
    using Entry = void (*)();
    const auto entry = reinterpret_cast<Entry>(library.resolve("norva_register_routines"));
    if (!entry)
        missing(name);
    entry();  // the library stays loaded: QLibrary does not unload on destruction
    loaded.insert(name);
}

}  // namespace norva::engine::modules
