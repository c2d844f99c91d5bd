#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "norva/engine/Export.h"
#include "norva/engine/Session.h"

struct sqlite3;
struct sqlite3_stmt;

namespace norva::engine {

class Program;
class ProgramCache;

struct OpenOptions {
    // The database user the session runs as (USER in SQL); empty means the
    // default user of the file.
    QString user;
    // Create the file when it does not exist; otherwise a missing file fails.
    bool create = false;
};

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

    const Session& session() const { return *session_; }
    QString path() const { return path_; }
    QString user() const { return user_; }
    bool isOpen() const { return db_ != nullptr; }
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
    QVariant packageVariable(const QString& name) const { return packageState_.value(name); }
    void setPackageVariable(const QString& name, const QVariant& value) { packageState_.insert(name, value); }

    QString enabledRole() const { return enabledRole_; }

    // Records that this database's stored routines live in the module `name`
    // (a shared library of the engine's installation) and loads it. Every
    // later opening of the file loads it again, as a database brings its
    // stored procedures along.
    void requireModule(const QString& name);

    // Compiled statements, shared by every Statement of this connection.
    std::shared_ptr<const Program> compile(const QString& sql);

private:
    // Statements run through these; the driver lists the file's tables.
    friend class Statement;
    friend class Driver;

    // The native connection, for the statements that run on it and the
    // file's catalogue.
    sqlite3* native();
    // A native statement over `text`, made persistent; throws OracleError.
    sqlite3_stmt* prepareStatement(const QString& text);

    // Brings the native connection up to date with the routine registry.
    void prepareNative();
    // An anonymous block runs inside a savepoint of its own, so that a failing
    // block leaves none of its changes behind. A block that `writes` takes
    // the write lock as it starts. Closing a block that succeeded throws
    // OracleError when its transaction cannot commit.
    void openBlock(bool writes);
    void closeBlock(bool succeeded);
    // Whether the innermost running block may still write: a COMMIT or
    // ROLLBACK inside it takes the write lock again only then, so that a
    // block whose work is committed never waits, or fails, for nothing.
    void setBlockWrites(bool writes);
    void enableRole(const QString& role, const QString& password);
    void createRole(const QString& role, const QString& password);
    // Session-private tables behave as Oracle's global temporary tables that
    // keep their rows across commits: each session has its own rows.
    void createSessionTable(const QString& name, const QString& definition);
    void createIndex(const QString& name, const QString& table, const QString& definition);
    void createSessionTables();

    Connection(QString path, std::shared_ptr<Session> session, QString user, sqlite3* db);
    void registerRoutines();
    void reopenBlockSavepoints();
    static QByteArray savepointStatement(const char* verb, int depth);

    QString path_;
    std::shared_ptr<Session> session_;
    QString user_;
    sqlite3* db_;
    std::unique_ptr<ProgramCache> programs_;
    QHash<QString, QVariant> packageState_;
    QString enabledRole_;
    quint64 routinesVersion_ = 0;
    int blockDepth_ = 0;
    std::vector<bool> blockWrites_;  // of each running block, outermost first
    int transactionDepth_ = 0;       // the block that began the transaction, 0 when none did
};

}  // namespace norva::engine
