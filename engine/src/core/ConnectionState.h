#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "core/Sequences.h"

struct sqlite3;
struct sqlite3_stmt;

namespace norva::engine {

class Connection;
class Program;
class ProgramCache;
class Session;
class WriterWaits;

// What a Connection holds behind its public face: the native connection and
// the session's state, with the operations on them that the statements
// running on the connection and the driver need.
class ConnectionState {
public:
    ConnectionState(Connection& owner, QString path, std::shared_ptr<Session> session, QString user, sqlite3* db);
    ~ConnectionState();

    // The native connection, for the statements that run on it and the
    // file's catalogue; throws OracleError once the connection is closed.
    sqlite3* native();
    // A native statement over `text`, made persistent; throws OracleError.
    sqlite3_stmt* prepareStatement(const QString& text);

    // Brings the native connection up to date with the routine registry.
    void prepareNative();
    std::shared_ptr<const Program> compile(const QString& sql);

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
    // After a COMMIT or ROLLBACK, inside a block or not.
    void reopenBlockSavepoints();

    void enableRole(const QString& role, const QString& password);
    void createRole(const QString& role, const QString& password);
    // Session-private tables behave as Oracle's global temporary tables that
    // keep their rows across commits: each session has its own rows.
    void createSessionTable(const QString& name, const QString& definition);
    void createIndex(const QString& name, const QString& table, const QString& definition);
    void createSessionTables();

    bool isOpen() const;
    bool inTransaction() const;
    void close();

    const QString path;
    const std::shared_ptr<Session> session;
    const QString user;
    QHash<QString, QVariant> packageState;
    QString enabledRole;
    // How statements wait for another session's writing; null once closed.
    std::unique_ptr<WriterWaits> waits;
    // DBMS_OUTPUT: what blocks wrote while it was enabled, until taken.
    bool outputEnabled = false;
    QStringList output;
    QString outputLine;  // PUT's text not yet ended by a new line
    Sequences sequences;

private:
    void registerRoutines();
    static QByteArray savepointStatement(const char* verb, int depth);

    Connection& owner_;
    sqlite3* db_;
    std::unique_ptr<ProgramCache> programs_;
    quint64 routinesVersion_ = 0;
    int blockDepth_ = 0;
    std::vector<bool> blockWrites_;  // of each running block, outermost first
    int transactionDepth_ = 0;       // the block that began the transaction, 0 when none did
};

}  // namespace norva::engine
