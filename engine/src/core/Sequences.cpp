#include "core/Sequences.h"

#include <sqlite3.h>

#include <memory>

#include "core/CatalogQuery.h"
#include "core/Native.h"
#include "norva/engine/Errors.h"
#include "sql/Program.h"

namespace norva::engine {

using namespace Qt::StringLiterals;

namespace {

constexpr int SequenceMissing = 2289;

[[noreturn]] void missing()
{
    throw OracleError(SequenceMissing, u"sequence does not exist"_s);
}

// Without the sequences' table, made with the first sequence, no sequence exists.
template <typename Work>
auto onSequences(Work work)
{
    try {
        return work();
    } catch (const OracleError& e) {
        if (e.code() == ora::TableOrViewMissing)
            missing();
        throw;
    }
}

void sequenceFunction(sqlite3_context* context, int, sqlite3_value** argv, bool next)
{
    auto* sequences = static_cast<Sequences*>(sqlite3_user_data(context));
    try {
        const QString name = native::value(argv[0]).toString();
        const qint64 value = next ? sequences->next(sqlite3_context_db_handle(context), name) : sequences->current(name);
        sqlite3_result_int64(context, value);
    } catch (const OracleError& e) {
        sqlite3_result_error(context, e.text().toUtf8().constData(), -1);
    }
}

}  // namespace

Sequences::Sequences(QString path) : path_(std::move(path)) {}

Sequences::~Sequences()
{
    sqlite3_close_v2(own_);
}

void Sequences::create(sqlite3* db, const SequenceDefinition& d)
{
    native::run(db,
                "CREATE TABLE IF NOT EXISTS NORVA$SEQUENCES (NAME TEXT PRIMARY KEY, NEXT_VALUE INTEGER NOT NULL, "
                "INCREMENT INTEGER NOT NULL, MIN_VALUE INTEGER NOT NULL, MAX_VALUE INTEGER NOT NULL, "
                "CYCLE INTEGER NOT NULL)");
    catalog::Query exists(db, "SELECT 1 FROM sqlite_master WHERE upper(name) = upper(?1) "
                        "UNION ALL SELECT 1 FROM NORVA$SEQUENCES WHERE NAME = ?1");
    if (exists.bind(1, d.name).step())
        throw OracleError(ora::ObjectExists, u"name is already used by an existing object"_s);
    catalog::Query insert(db, "INSERT INTO NORVA$SEQUENCES VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    insert.bind(1, d.name).bind(2, d.start).bind(3, d.increment).bind(4, d.minimum).bind(5, d.maximum);
    insert.bind(6, qlonglong(d.cycle)).step();
}

void Sequences::drop(sqlite3* db, const QString& name)
{
    onSequences([&] { catalog::Query(db, "DELETE FROM NORVA$SEQUENCES WHERE NAME = ?1").bind(1, name).step(); });
    if (sqlite3_changes(db) == 0)
        missing();
}

qint64 Sequences::take(sqlite3* db, const QString& name)
{
    auto read = onSequences([&] {
        return std::make_unique<catalog::Query>(
            db, "SELECT NEXT_VALUE, INCREMENT, MIN_VALUE, MAX_VALUE, CYCLE FROM NORVA$SEQUENCES WHERE NAME = ?1");
    });
    if (!read->bind(1, name).step())
        missing();
    qint64 value = read->integer(0);
    const qint64 increment = read->integer(1);
    const qint64 minimum = read->integer(2);
    const qint64 maximum = read->integer(3);
    if (value > maximum || value < minimum) {
        if (!read->integer(4)) {
            throw OracleError(8004, u"sequence %1.NEXTVAL %2 and cannot be instantiated"_s.arg(
                                        name.section(u'.', -1), increment > 0 ? u"exceeds MAXVALUE"_s : u"goes below MINVALUE"_s));
        }
        value = increment > 0 ? minimum : maximum;
    }
    // Definitions keep every bound and step within 10^18, so this cannot overflow.
    catalog::Query write(db, "UPDATE NORVA$SEQUENCES SET NEXT_VALUE = ?2 WHERE NAME = ?1");
    write.bind(1, name).bind(2, value + increment).step();
    return value;
}

qint64 Sequences::next(sqlite3* db, const QString& name)
{
    qint64 value = 0;
    if (sqlite3_txn_state(db, "main") == SQLITE_TXN_WRITE) {
        value = take(db, name);
    } else {
        sqlite3* own = ownConnection();
        native::run(own, "BEGIN IMMEDIATE");
        try {
            value = take(own, name);
            native::run(own, "COMMIT");
        } catch (...) {
            sqlite3_exec(own, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
    current_.insert(name, value);
    return value;
}

qint64 Sequences::current(const QString& name) const
{
    const auto it = current_.constFind(name);
    if (it == current_.cend())
        throw OracleError(8002, u"sequence %1.CURRVAL is not yet defined in this session"_s.arg(name.section(u'.', -1)));
    return *it;
}

sqlite3* Sequences::ownConnection()
{
    if (own_)
        return own_;
    const int rc = sqlite3_open_v2(path_.toUtf8().constData(), &own_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        OracleError failure = native::error(own_, rc);
        sqlite3_close_v2(own_);
        own_ = nullptr;
        throw failure;
    }
    sqlite3_busy_timeout(own_, 10000);
    return own_;
}

void Sequences::registerFunctions(sqlite3* db)
{
    sqlite3_create_function_v2(
        db, "ORA_NEXTVAL", 1, SQLITE_UTF8, this,
        [](sqlite3_context* c, int n, sqlite3_value** v) { sequenceFunction(c, n, v, true); }, nullptr, nullptr,
        nullptr);
    sqlite3_create_function_v2(
        db, "ORA_CURRVAL", 1, SQLITE_UTF8, this,
        [](sqlite3_context* c, int n, sqlite3_value** v) { sequenceFunction(c, n, v, false); }, nullptr, nullptr,
        nullptr);
}

}  // namespace norva::engine
