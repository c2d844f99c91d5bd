#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "norva/engine/Export.h"
#include "norva/engine/Session.h"

namespace norva::engine {

class ConnectionState;
class Program;

struct OpenOptions {
    // The database user the session runs as (USER in SQL); empty means the
    // default user of the file.
    QString user;
    // Create the file when it does not exist; otherwise a missing file fails.
    bool create = false;
};

// A statement that waits while another session writes the file: since when,
// and for how long so far.
struct WriterWait {
    QDateTime since;
    qint64 waitedMs = 0;
};
// Told about every quarter of a second of such a wait, on the thread that
// waits; answering false gives the wait up.
using WaitObserver = std::function<bool(const WriterWait& wait)>;

// One native connection to a database file: the "database handle" that a host
// opens and may pass to the plug-in. It carries the session's private state
// (package variables, enabled role, session-private tables), so that several
// QtSql connections built on one handle share one database session.
//
// A connection is used by one thread at a time; another thread may use it
// while the thread that opened it waits.
class NORVA_ENGINE_EXPORT Connection : public std::enable_shared_from_this<Connection> {
public:
    // Throws OracleError when the file cannot be opened.
    static std::shared_ptr<Connection> open(const QString& path, std::shared_ptr<Session> session,
                                            const OpenOptions& options = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const Session& session() const;
    QString path() const;
    QString user() const;
    bool isOpen() const;
    // Ends the native connection; later use fails with ORA-03114.
    void close();

    // Runs one statement or anonymous block, binding by name (case-insensitive,
    // with or without the leading colon). Throws OracleError.
    void execute(const QString& sql, const QVariantHash& binds = {});
    // First column of the first row, or an invalid QVariant when no row.
    QVariant queryValue(const QString& sql, const QVariantHash& binds = {});

    bool inTransaction() const;
    void beginTransaction();
    void commit();
    void rollback();

    // Package variables of this session (PKG.VAR names, upper case).
    QVariant packageVariable(const QString& name) const;
    void setPackageVariable(const QString& name, const QVariant& value);

    QString enabledRole() const;

    // A statement that must wait for another session's writing waits up to
    // ten seconds, then fails with ORA-00054. With an observer it waits as
    // long as the observer answers true; a false answer cancels the
    // statement with ORA-01013 (user requested cancel). An empty observer
    // puts the ten seconds back. May be set from any thread.
    void setWaitObserver(WaitObserver observer);

    // DBMS_OUTPUT of this session: enabling it is what SQL*Plus's SET
    // SERVEROUTPUT ON does; blocks' PUT_LINE lines wait until taken.
    void enableOutput(bool enabled);
    QStringList takeOutput();

    // Records that this database's stored routines live in the module `name`
    // (a shared library of the engine's installation) and loads it. Every
    // later opening of the file loads it again, as a database brings its
    // stored procedures along.
    void requireModule(const QString& name);

    // Compiled statements, shared by every Statement of this connection.
    std::shared_ptr<const Program> compile(const QString& sql);

private:
    // The native side (the SQLite connection, the block savepoints, the
    // session-private tables) is the engine's own: the statements that run
    // on a connection and the driver that lists its tables reach it.
    friend class Statement;
    friend class Driver;

    Connection();

    std::unique_ptr<ConnectionState> state_;
};

}  // namespace norva::engine
