#pragma once

#include <QHash>
#include <QString>

struct sqlite3;

namespace norva::engine {

struct SequenceDefinition;

// Oracle's sequences, kept in the file's catalog (NORVA$SEQUENCES). Two
// sessions or processes never get the same value: the catalog row changes
// under SQLite's write lock, in a transaction of its own, so that a value
// taken outside a transaction stays taken. A session that holds the write
// lock already (its transaction has written) cannot wait for a second
// connection's: there the value is part of its transaction, and a rollback
// hands it out again, where Oracle would leave a gap.
class Sequences {
public:
    explicit Sequences(QString path);
    ~Sequences();
    Sequences(const Sequences&) = delete;
    Sequences& operator=(const Sequences&) = delete;

    static void create(sqlite3* db, const SequenceDefinition& definition);
    static void drop(sqlite3* db, const QString& name);

    // NEXTVAL on the session's connection `db`; the session remembers it for
    // CURRVAL.
    qint64 next(sqlite3* db, const QString& name);
    // CURRVAL: ORA-08002 before the session's first NEXTVAL of the sequence.
    qint64 current(const QString& name) const;

    // ORA_NEXTVAL('NAME') and ORA_CURRVAL('NAME'), which the rewriting makes
    // of NAME.NEXTVAL and NAME.CURRVAL.
    void registerFunctions(sqlite3* db);

private:
    sqlite3* ownConnection();
    static qint64 take(sqlite3* db, const QString& name);

    const QString path_;
    sqlite3* own_ = nullptr;  // for values taken outside the session's write lock
    QHash<QString, qint64> current_;
};

}  // namespace norva::engine
