#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include "norva/engine/Export.h"

namespace norva::engine {

class Connection;

// Stored procedures and functions of the database, written in C++ and called
// by their dotted Oracle names (SCHEMA.PACKAGE.NAME or SCHEMA.NAME): from
// anonymous blocks, and functions also inside SELECT statements.
struct Routine {
    enum class Kind { Procedure, Function };
    // What a procedure's call may change. A block that may change the
    // database file takes the write lock as it starts; one that only sets
    // session state (package variables, session-private tables) must not
    // wait for another session's writing.
    enum class Effect { Database, SessionOnly };
    using Body = std::function<QVariant(Connection& connection, const QVariantList& arguments)>;

    Kind kind = Kind::Procedure;
    QString name;  // upper case, dotted
    int minArguments = 0;
    int maxArguments = 0;
    Body body;     // a procedure's result is ignored
    Effect effect = Effect::Database;
};

// The process-wide registry. Filled when a database's routines are loaded;
// connections pick up additions before their next statement.
class NORVA_ENGINE_EXPORT Routines {
public:
    static void addProcedure(const QString& name, int minArguments, int maxArguments, Routine::Body body,
                             Routine::Effect effect = Routine::Effect::Database);
    static void addFunction(const QString& name, int minArguments, int maxArguments, Routine::Body body);
    static std::optional<Routine> find(const QString& name);
    static QList<Routine> all();
    static quint64 version();

    // Schemas whose names may qualify tables and routines. NORVA and
    // NORVA_FIS are known from the start.
    static void addSchema(const QString& name);
    static bool isSchema(const QString& name);
};

}  // namespace norva::engine
