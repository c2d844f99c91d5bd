#include "norva/engine/Connection.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>
#include <utility>
#include <sqlite3.h>

#include <algorithm>

#include "core/ApplicationInfo.h"
#include "core/Catalog.h"
#include "core/ConnectionState.h"
#include "core/ColumnRules.h"
#include "core/Modules.h"
#include "core/Native.h"
#include "core/WriterWaits.h"
#include "functions/OracleFunctions.h"
#include "norva/engine/DatabaseFiles.h"
#include "norva/engine/Errors.h"
#include "norva/engine/Routines.h"
#include "norva/engine/Statement.h"
#include "platform/FileSystemRules.h"
#include "sql/Program.h"

namespace norva::engine {

using namespace Qt::StringLiterals;

// Compiled programs by statement text. The suite sends the same few hundred
// texts over and over, so a small cache that starts afresh when full is
// enough.
class ProgramCache {
public:
    // On reaching this size the whole hash is emptied rather than evicting one entry.
    static constexpr qsizetype capacity = 512;

    std::shared_ptr<const Program> get(const QString& text)
    {
        if (auto it = programs_.constFind(text); it != programs_.cend())
            return *it;
        // A miss compiles the text. The shared pointer lets callers keep a program after the cache
        // is cleared.
        auto program = std::make_shared<const Program>(engine::compile(text));
        // A role statement holds its password, in the text and the program:
        // it goes once it has run, rather than staying with the connection.
        if (program->kind == Program::Kind::SetRole || program->kind == Program::Kind::CreateRole)
            return program;
        // For example, the 513th distinct text empties the cache and becomes its only entry.
        if (programs_.size() >= capacity)
            programs_.clear();
        programs_.insert(text, program);
        return program;
    }

    void clear() { programs_.clear(); }

private:
    QHash<QString, std::shared_ptr<const Program>> programs_;
};

namespace {

const QString defaultUser = u"NORVA"_s;

struct FunctionBinding {
    Connection* connection;
    Routine routine;
};

// Registered with any argument count, so the routine's own bounds are checked here.
void callRoutine(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    auto* binding = static_cast<FunctionBinding*>(sqlite3_user_data(context));
    const Routine& routine = binding->routine;
    try {
        if (argc < routine.minArguments || argc > routine.maxArguments) {
            // The message names only the part of the routine's name after its last dot.
            throw OracleError(6553, u"PLS-306: wrong number or types of arguments in call to '%1'"_s.arg(
                                        routine.name.section(u'.', -1)));
        }
        QVariantList arguments;
        arguments.reserve(argc);
        for (int i = 0; i < argc; ++i)
            arguments.append(native::value(argv[i]));
        native::setResult(context, routine.body(*binding->connection, arguments));
    } catch (const OracleError& e) {
        // Exceptions must not cross into SQLite. Each one becomes an SQL error carrying its text,
        // and a std::exception that is not an OracleError is reported as an internal error.
        sqlite3_result_error(context, e.text().toUtf8().constData(), -1);
    } catch (const std::exception& e) {
        sqlite3_result_error(context, OracleError(ora::InternalError, QString::fromUtf8(e.what())).text().toUtf8().constData(), -1);
    }
}

// A file the user may only read is served read-only. Its log's index needs a
// folder it can be made in, unless the log is there already; in a read-only
// folder without one, nobody can be writing the file, which is then read as
// it stands.
enum class Access { ReadWrite, ReadOnly, Unchanging };

// A file not yet present is opened read-write, to be created. A read-only file in a writable
// folder, or one with a -wal beside it, is ReadOnly. A read-only folder without a -wal gives
// Unchanging.
Access accessTo(const QFileInfo& file)
{
    if (!file.exists())
        return Access::ReadWrite;
    const bool folderWritable = QFileInfo(file.absolutePath()).isWritable();
    if (file.isWritable() && folderWritable)
        return Access::ReadWrite;
    if (folderWritable || QFileInfo::exists(file.filePath() + u"-wal"_s))
        return Access::ReadOnly;
    return Access::Unchanging;
}

QByteArray uriOf(const QFileInfo& file, Access access)
{
    // Percent-encodes everything but slashes, so that characters such as ?, # or spaces in the
    // path are not read as URI syntax.
    QByteArray uri = "file:" + QUrl::toPercentEncoding(file.absoluteFilePath(), "/");
    if (access == Access::Unchanging)
        uri += "?immutable=1";
    return uri;
}

void currentUser(sqlite3_context* context, int, sqlite3_value**)
{
    auto* connection = static_cast<Connection*>(sqlite3_user_data(context));
    // SQLITE_TRANSIENT makes SQLite copy the text, since the UTF-8 buffer dies at the end of this
    // statement.
    sqlite3_result_text(context, connection->user().toUtf8().constData(), -1, SQLITE_TRANSIENT);
}

}  // namespace

std::shared_ptr<Connection> Connection::open(const QString& path, std::shared_ptr<Session> session,
                                             const OpenOptions& options)
{
    if (!session)
        session = Session::defaultSession();
    const QFileInfo file(path);
    if (!options.create && !file.exists())
        throw OracleError(12154, u"TNS:could not resolve the connect identifier specified"_s);
    if (file.exists() && !file.isReadable())
        throw OracleError(27041, u"unable to open file %1: permission denied"_s.arg(path));
    // Opening an empty file would make it a database; one that is no
    // database is not to be turned into one.
    if (!options.create && file.size() == 0)
        throw OracleError(27047, u"unable to read the header block of file %1: the file is empty"_s.arg(path));
    if (options.create && !file.exists())
        removeStaleCompanions(path);
    registerApplicationInfo();
    platform::applyFileSystemRules();
    const Access access = accessTo(file);
    sqlite3* db = nullptr;
    // URI flag is needed for uriOf's form; FULLMUTEX serializes use of the handle across threads.
    const int flags = (access == Access::ReadWrite ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) |
                      SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_URI | (options.create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(uriOf(file, access).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        OracleError failure = native::error(db, rc);
        sqlite3_close_v2(db);
        throw failure;
    }
    // For example, " scott " becomes SCOTT, and a blank name becomes NORVA.
    const QString user = options.user.trimmed().isEmpty() ? defaultUser : options.user.trimmed().toUpper();
    std::shared_ptr<Connection> connection(new Connection());
    // state_ exists before the try, so close() in the catch can release the handle.
    connection->state_ = std::make_unique<ConnectionState>(*connection, path, std::move(session), user, db);
    try {
        // Before anything reads the file: even the journal mode below waits
        // for a session that holds the file, rather than failing at once.
        connection->state_->waits = std::make_unique<WriterWaits>(db);
        sqlite3_extended_result_codes(db, 1);
        // A double-quoted name is always an identifier, as in Oracle: an
        // unknown one is an error, never a string literal.
        sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        // Only a writable file is switched to WAL, since changing the journal mode writes to the
        // file.
        if (access == Access::ReadWrite)
            native::run(db, "PRAGMA journal_mode=WAL;");
        native::run(db,
                    "PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;"
                    "PRAGMA case_sensitive_like=ON; PRAGMA cache_size=-32768;");
        registerOracleFunctions(db);
        // Takes no arguments; the Connection pointer is the user data that currentUser reads back.
        sqlite3_create_function_v2(db, "USER", 0, SQLITE_UTF8, connection.get(), currentUser, nullptr, nullptr,
                                   nullptr);
        connection->state_->sequences.registerFunctions(db);
        // A temp view, so each connection makes its own and the file is not changed.
        native::run(db, "CREATE TEMP VIEW IF NOT EXISTS DUAL AS SELECT 'X' AS DUMMY");
        connection->state_->createSessionTables();
        // Each module recorded by requireModule is loaded again on every open.
        for (const QString& module : catalog::modules(db))
            modules::load(module);
    } catch (...) {
        connection->close();
        throw;
    }
    return connection;
}

Connection::Connection() = default;

Connection::~Connection() = default;

const Session& Connection::session() const
{
    return *state_->session;
}

QString Connection::path() const
{
    return state_->path;
}

QString Connection::user() const
{
    return state_->user;
}

bool Connection::isOpen() const
{
    return state_->isOpen();
}

void Connection::close()
{
    state_->close();
}

QVariant Connection::packageVariable(const QString& name) const
{
    return state_->packageState.value(name);
}

void Connection::setPackageVariable(const QString& name, const QVariant& value)
{
    state_->packageState.insert(name, value);
}

QString Connection::enabledRole() const
{
    return state_->enabledRole;
}

void Connection::setWaitObserver(WaitObserver observer)
{
    if (state_->waits)
        state_->waits->setObserver(std::move(observer));
}

void Connection::enableOutput(bool enabled)
{
    state_->outputEnabled = enabled;
    if (!enabled) {
        state_->output.clear();
        state_->outputLine.clear();
    }
}

QStringList Connection::takeOutput()
{
    // Hands over the collected lines and leaves the list empty.
    return std::exchange(state_->output, {});
}

std::shared_ptr<const Program> Connection::compile(const QString& sql)
{
    return state_->compile(sql);
}

void Connection::execute(const QString& sql, const QVariantHash& binds)
{
    Statement statement(shared_from_this(), sql);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        statement.bind(it.key(), it.value());
    statement.execute();
}

QVariant Connection::queryValue(const QString& sql, const QVariantHash& binds)
{
    Statement statement(shared_from_this(), sql);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        statement.bind(it.key(), it.value());
    statement.execute();
    if (!statement.next())
        return {};
    return statement.value(0);
}

bool Connection::inTransaction() const
{
    return state_->inTransaction();
}

// A transaction is begun to write: it takes the write lock at once, where the
// busy timeout applies. Once a transaction has read, SQLite refuses its first
// write at once while another session writes, without waiting.
void Connection::beginTransaction()
{
    native::run(state_->native(), "BEGIN IMMEDIATE");
}

void Connection::commit()
{
    // Outside a transaction, commit and rollback do nothing.
    if (!inTransaction())
        return;
    native::run(state_->native(), "COMMIT");
    // COMMIT ended every block savepoint; running blocks get theirs back.
    state_->reopenBlockSavepoints();
}

void Connection::rollback()
{
    if (!inTransaction())
        return;
    native::run(state_->native(), "ROLLBACK");
    state_->reopenBlockSavepoints();
}

void Connection::requireModule(const QString& name)
{
    // Loaded before it is recorded, so a module that fails to load is not saved in the file.
    modules::load(name);
    catalog::addModule(state_->native(), name);
}

ConnectionState::ConnectionState(Connection& owner, QString path, std::shared_ptr<Session> session, QString user,
                                 sqlite3* db)
    : path(std::move(path)),
      session(std::move(session)),
      user(std::move(user)),
      sequences(this->path),
      owner_(owner),
      db_(db),
      programs_(std::make_unique<ProgramCache>())
{
}

ConnectionState::~ConnectionState()
{
    close();
}

// Safe to repeat: after the first call db_ is null. The writer waits go before the handle they
// were made for.
void ConnectionState::close()
{
    if (!db_)
        return;
    waits.reset();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    programs_->clear();
}

bool ConnectionState::isOpen() const
{
    return db_ != nullptr;
}

// Session-private tables are created on each connection when it opens; one
// defined later by another session appears here on first use.
sqlite3_stmt* ConnectionState::prepareStatement(const QString& text)
{
    sqlite3* db = native();
    sqlite3_stmt* statement = nullptr;
    const QByteArray utf8 = text.toUtf8();
    int rc = sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    // A session table defined by another session after this connection opened is missing here. It
    // is created from the catalog, and the statement is prepared once more.
    if (rc == SQLITE_ERROR && QByteArray(sqlite3_errmsg(db)).startsWith("no such table")) {
        createSessionTables();
        rc = sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    }
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        throw native::error(db, rc);
    }
    return statement;
}

sqlite3* ConnectionState::native()
{
    // Every use after close() ends here with a not-connected error.
    if (!db_)
        throw OracleError(ora::NotConnected, u"not connected to ORACLE"_s);
    return db_;
}

std::shared_ptr<const Program> ConnectionState::compile(const QString& sql)
{
    prepareNative();
    return programs_->get(sql);
}

void ConnectionState::prepareNative()
{
    // Called only so that a closed connection throws before anything is registered.
    native();
    if (routinesVersion_ == Routines::version())
        return;
    registerRoutines();
    // Cached programs may refer to routines as they were before, so the cache is emptied.
    programs_->clear();
}

void ConnectionState::registerRoutines()
{
    routinesVersion_ = Routines::version();
    for (const Routine& routine : Routines::all()) {
        if (routine.kind != Routine::Kind::Function)
            continue;
        // Each binding is deleted by the destroy callback when its function is replaced or the
        // handle closes.
        auto* binding = new FunctionBinding{&owner_, routine};
        sqlite3_create_function_v2(
            db_, routine.name.toUtf8().constData(), -1, SQLITE_UTF8, binding, callRoutine, nullptr, nullptr,
            [](void* p) { delete static_cast<FunctionBinding*>(p); });
    }
}

bool ConnectionState::inTransaction() const
{
    // Autocommit off means a transaction is open.
    return db_ && sqlite3_get_autocommit(db_) == 0;
}

// For example, a first writing block outside a transaction runs BEGIN IMMEDIATE and SAVEPOINT
// NORVA$BLOCK1, and depth 1 owns the transaction. A nested block adds only SAVEPOINT NORVA$BLOCK2.
void ConnectionState::openBlock(bool writes)
{
    const bool begins = writes && !inTransaction();
    if (begins)
        native::run(native(), "BEGIN IMMEDIATE");
    try {
        native::run(native(), savepointStatement("SAVEPOINT", blockDepth_ + 1).constData());
    } catch (...) {
        // A failed savepoint must not leave open the transaction this call began.
        if (begins)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    ++blockDepth_;
    blockWrites_.push_back(writes);
    if (begins)
        transactionDepth_ = blockDepth_;
}

void ConnectionState::closeBlock(bool succeeded)
{
    // Captures the depth before decrementing it. The bookkeeping is popped even when the
    // connection has closed.
    const int depth = blockDepth_--;
    blockWrites_.pop_back();
    if (!db_)
        return;
    if (!succeeded)
        sqlite3_exec(db_, savepointStatement("ROLLBACK TO", depth).constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(db_, savepointStatement("RELEASE", depth).constData(), nullptr, nullptr, nullptr);
    // Only the block that began the transaction ends it.
    if (depth != transactionDepth_)
        return;
    transactionDepth_ = 0;
    if (!succeeded) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return;
    }
    try {
        native::run(db_, "COMMIT");
    } catch (...) {
        // A failed COMMIT is rolled back, so no half-open transaction outlives the block, and the
        // error is rethrown.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void ConnectionState::setBlockWrites(bool writes)
{
    // Marks the innermost block as writing; reopenBlockSavepoints reads these flags.
    if (!blockWrites_.empty())
        blockWrites_.back() = writes;
}

QByteArray ConnectionState::savepointStatement(const char* verb, int depth)
{
    // For example, ("SAVEPOINT", 2) gives "SAVEPOINT NORVA$BLOCK2".
    return QByteArray(verb) + " NORVA$BLOCK" + QByteArray::number(depth);
}

// A COMMIT or ROLLBACK inside a block ends every savepoint; the blocks still
// running need theirs back so that a later failure undoes only their own work.
void ConnectionState::reopenBlockSavepoints()
{
    transactionDepth_ = 0;
    // If any running block writes, a fresh immediate transaction is begun and given to depth 1, so
    // the outermost block's close commits it.
    if (std::find(blockWrites_.cbegin(), blockWrites_.cend(), true) != blockWrites_.cend()) {
        native::run(native(), "BEGIN IMMEDIATE");
        transactionDepth_ = 1;
    }
    for (int depth = 1; depth <= blockDepth_; ++depth)
        native::run(native(), savepointStatement("SAVEPOINT", depth).constData());
}

void ConnectionState::enableRole(const QString& role, const QString& password)
{
    // NONE clears the enabled role and ALL sets it; neither is checked against the catalog.
    if (role == u"NONE" || role == u"ALL") {
        enabledRole = role == u"ALL" ? role : QString();
        return;
    }
    catalog::verifyRole(native(), role, password);
    enabledRole = role;
}

void ConnectionState::createRole(const QString& role, const QString& password)
{
    catalog::createRole(native(), role, password);
}

void ConnectionState::createSessionTable(const QString& name, const QString& definition)
{
    // Recorded before it runs, so other connections can replay it. The column rules follow once
    // the table exists.
    catalog::addSessionTable(native(), name, definition);
    native::run(native(), definition.toUtf8().constData());
    columns::enforce(native(), definition);
}

void ConnectionState::createIndex(const QString& name, const QString& table, const QString& definition)
{
    if (catalog::isSessionTable(native(), table)) {
        static const QRegularExpression create(u"^CREATE (UNIQUE )?INDEX "_s);
        QString everySession = definition;
        // The anchored pattern matches only uppercase CREATE [UNIQUE] INDEX. IF NOT EXISTS lets a
        // replay succeed where the index already exists.
        everySession.replace(create, u"CREATE \\1INDEX IF NOT EXISTS "_s);
        catalog::addSessionTable(native(), name, everySession);
    }
    native::run(native(), definition.toUtf8().constData());
}

void ConnectionState::createSessionTables()
{
    for (const QString& definition : catalog::sessionTables(native())) {
        native::run(native(), definition.toUtf8().constData());
        // Index definitions pass through enforce as well; tableOf finds no table name in them, so
        // they are left alone.
        columns::enforce(native(), definition);
    }
}

}  // namespace norva::engine
