#include "norva/engine/Routines.h"

#include <QHash>
#include <QReadWriteLock>
#include <QSet>
#include <atomic>

namespace norva::engine {

namespace {

struct Registry {
    QReadWriteLock lock;
    QHash<QString, Routine> routines;
    QSet<QString> schemas{QStringLiteral("NORVA"), QStringLiteral("NORVA_FIS")};
    std::atomic<quint64> version{1};
};

Registry& registry()
{
    static Registry r;
    return r;
}

void add(Routine::Kind kind, const QString& name, int minArguments, int maxArguments, Routine::Body body,
         Routine::Effect effect)
{
    Registry& r = registry();
    QWriteLocker locker(&r.lock);
    const QString key = name.toUpper();
    r.routines.insert(key, Routine{kind, key, minArguments, maxArguments, std::move(body), effect});
    ++r.version;
}

}  // namespace

void Routines::addProcedure(const QString& name, int minArguments, int maxArguments, Routine::Body body,
                            Routine::Effect effect)
{
    add(Routine::Kind::Procedure, name, minArguments, maxArguments, std::move(body), effect);
}

void Routines::addFunction(const QString& name, int minArguments, int maxArguments, Routine::Body body)
{
    add(Routine::Kind::Function, name, minArguments, maxArguments, std::move(body), Routine::Effect::Database);
}

std::optional<Routine> Routines::find(const QString& name)
{
    Registry& r = registry();
    QReadLocker locker(&r.lock);
    const auto it = r.routines.constFind(name.toUpper());
    if (it == r.routines.cend())
        return std::nullopt;
    return *it;
}

QList<Routine> Routines::all()
{
    Registry& r = registry();
    QReadLocker locker(&r.lock);
    return r.routines.values();
}

quint64 Routines::version()
{
    return registry().version.load();
}

void Routines::addSchema(const QString& name)
{
    Registry& r = registry();
    QWriteLocker locker(&r.lock);
    r.schemas.insert(name.toUpper());
    ++r.version;
}

bool Routines::isSchema(const QString& name)
{
    Registry& r = registry();
    QReadLocker locker(&r.lock);
    return r.schemas.contains(name.toUpper());
}

}  // namespace norva::engine
