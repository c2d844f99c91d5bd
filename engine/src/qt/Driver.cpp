#include "norva/engine/Driver.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlRecord>
#include <QtSql/private/qsqldriver_p.h>
#include <algorithm>
#include <optional>

#include "core/Catalog.h"
#include "core/ConnectionState.h"
#include "core/Handle.h"
#include "norva/engine/Connection.h"
#include "norva/engine/Errors.h"
#include "norva/engine/Session.h"
#include "norva/engine/Statement.h"
#include "norva/engine/Values.h"
#include "qt/ColumnTypes.h"
#include "qt/Result.h"
#include "qt/SqlError.h"
#include "sql/Lexer.h"
#include "sql/QuotedNames.h"
#include "sql/Rewriter.h"

namespace norva::engine {

using namespace Qt::StringLiterals;

struct Driver::State {
    std::shared_ptr<Session> session = Session::defaultSession();
    std::shared_ptr<Connection> connection;
    // An own connection's handle lives here so that handle() gives a pointer
    // that stays valid while the driver is open.
    norva_db ownHandle;
    norva_db* handle = nullptr;
    bool adopted = false;

    void release()
    {
        if (connection && !adopted)
            connection->close();
        connection.reset();
        ownHandle.connection.reset();
        handle = nullptr;
        adopted = false;
    }
};

namespace {

// Loading the engine library is enough to make the driver known to QtSql,
// with or without an application object. QtSql forgets its drivers when an
// application object ends, so every application made later registers it
// again (the engine library is never unloaded, see engine/CMakeLists.txt).
void registerForEveryApplication()
{
    Driver::registerDriver();
}
[[maybe_unused]] const bool registeredOnLoad = (Driver::registerDriver(), qAddPreRoutine(registerForEveryApplication), true);

std::optional<QSqlError> runTransactionStep(Connection* connection, void (Connection::*step)(), const char* failure)
{
    if (!connection)
        return QSqlError(QString::fromLatin1(failure), u"Database is not open"_s, QSqlError::TransactionError);
    try {
        (connection->*step)();
    } catch (const OracleError& error) {
        return qt::toSqlError(QString::fromLatin1(failure), error, QSqlError::TransactionError);
    }
    return std::nullopt;
}

// Identifiers that Oracle takes as written without quotes (NAME, SCHEMA.NAME):
// quoting them would make them case-sensitive.
bool isPlainIdentifier(const QString& identifier)
{
    try {
        const sql::Tokens tokens = sql::tokenize(identifier);
        QString rebuilt;
        for (size_t i = 0; i < tokens.size(); ++i) {
            const bool plain = i % 2 == 0 ? tokens[i].is(sql::TokenKind::Word) && !sql::isReservedWord(tokens[i])
                                          : tokens[i].isOperator(u".");
            if (!plain)
                return false;
            rebuilt += tokens[i].text;
        }
        // The lexer drops blanks and comments, which a plain name cannot hold.
        return tokens.size() % 2 == 1 && rebuilt == identifier;
    } catch (const OracleError&) {
        return false;
    }
}

}  // namespace

void Driver::registerDriver()
{
    const QString name = QString::fromLatin1(driverName);
    if (!QSqlDatabase::drivers().contains(name))
        QSqlDatabase::registerSqlDriver(name, new QSqlDriverCreator<Driver>);
}

// The driver speaks Oracle's dialect and gives Oracle's answers, so it tells
// QtSql (and the programs that ask dbmsType()) that it is Oracle.
Driver::Driver(QObject* parent)
    : QSqlDriver(*new QSqlDriverPrivate(QSqlDriver::Oracle), parent), state_(std::make_unique<State>())
{
}

Driver::~Driver()
{
    state_->release();
}

void Driver::setSession(std::shared_ptr<Session> session)
{
    state_->session = session ? std::move(session) : Session::defaultSession();
}

bool Driver::adopt(norva_db* handle)
{
    close();
    const auto refuse = [this](const QString& why) {
        setLastError(QSqlError(u"Unable to adopt database handle"_s, why, QSqlError::ConnectionError));
        setOpenError(true);
        return false;
    };
    if (!handle || !handle->connection)
        return refuse(u"No database handle"_s);
    if (handle->connection->session().id() != state_->session->id())
        return refuse(u"Database handle owned by a different session"_s);
    if (!handle->connection->isOpen())
        return refuse(u"Database handle is closed"_s);
    state_->connection = handle->connection;
    state_->handle = handle;
    state_->adopted = true;
    setLastError(QSqlError());
    setOpenError(false);
    setOpen(true);
    return true;
}

bool Driver::isAdopted() const
{
    return state_->adopted;
}

std::shared_ptr<Connection> Driver::connection() const
{
    return state_->connection;
}

bool Driver::hasFeature(DriverFeature feature) const
{
    switch (feature) {
    case Transactions:
    case BLOB:
    case Unicode:
    case PreparedQueries:
    case NamedPlaceholders:
    // '?' is no placeholder in Oracle's dialect; the driver numbers the ones
    // Qt's programs write (see Result::prepare).
    case PositionalPlaceholders:
    case BatchOperations:
    case LowPrecisionNumbers:
    case FinishQuery:
        return true;
    case QuerySize:
    case LastInsertId:
    case SimpleLocking:
    case EventNotifications:
    case MultipleResultSets:
    case CancelQuery:
        return false;
    }
    return false;
}

bool Driver::open(const QString& db, const QString& user, const QString&, const QString&, int, const QString&)
{
    close();
    try {
        state_->connection = Connection::open(db, state_->session, {.user = user});
    } catch (const OracleError& error) {
        setLastError(qt::toSqlError(u"Unable to open database"_s, error, QSqlError::ConnectionError));
        setOpenError(true);
        return false;
    }
    state_->ownHandle.connection = state_->connection;
    state_->handle = &state_->ownHandle;
    setOpenError(false);
    setOpen(true);
    return true;
}

void Driver::close()
{
    state_->release();
    setOpen(false);
}

QSqlResult* Driver::createResult() const
{
    return new qt::Result(this);
}

bool Driver::beginTransaction()
{
    if (auto error = runTransactionStep(state_->connection.get(), &Connection::beginTransaction,
                                        "Unable to begin transaction")) {
        setLastError(*error);
        return false;
    }
    return true;
}

bool Driver::commitTransaction()
{
    if (auto error = runTransactionStep(state_->connection.get(), &Connection::commit, "Unable to commit transaction")) {
        setLastError(*error);
        return false;
    }
    return true;
}

bool Driver::rollbackTransaction()
{
    if (auto error = runTransactionStep(state_->connection.get(), &Connection::rollback,
                                        "Unable to roll back transaction")) {
        setLastError(*error);
        return false;
    }
    return true;
}

QVariant Driver::handle() const
{
    return QVariant::fromValue(state_->handle);
}

QStringList Driver::tables(QSql::TableType type) const
{
    QStringList names;
    if (!state_->connection || !state_->connection->isOpen())
        return names;
    try {
        for (const catalog::Object& object : catalog::objects(state_->connection->state_->native())) {
            const QSql::TableType kind = object.kind == catalog::Object::Kind::System ? QSql::SystemTables
                                         : object.kind == catalog::Object::Kind::View ? QSql::Views
                                                                                      : QSql::Tables;
            if (type & kind)
                names.append(object.name);
        }
    } catch (const OracleError&) {
        // QSqlDriver::tables() has no way to report a failure: an unreadable
        // file lists nothing, as in every Qt driver.
    }
    return names;
}

namespace {

// The value a DEFAULT clause gives when it is a literal; an expression
// (SYSDATE, USER) is kept as its text.
QVariant defaultValue(const QString& expression, QMetaType type)
{
    QString text = expression.trimmed();
    while (text.startsWith(u'(') && text.endsWith(u')'))
        text = text.sliced(1, text.size() - 2).trimmed();
    if (text.isEmpty() || text.compare(u"NULL"_s, Qt::CaseInsensitive) == 0)
        return {};
    if (text.size() >= 2 && text.startsWith(u'\'') && text.endsWith(u'\''))
        return text.sliced(1, text.size() - 2).replace(u"''"_s, u"'"_s);
    if (const auto number = parseNumber(text)) {
        const bool whole = !text.contains(u'.') && !text.contains(u'e', Qt::CaseInsensitive);
        return qt::toColumnType(whole ? QVariant(qlonglong(*number)) : QVariant(*number), type);
    }
    return text;
}

}  // namespace

// The table's columns with what its definition says of them, and the columns
// of its primary key in key order. A table name is escaped as Qt escapes it
// in the statements it makes, never pasted as it comes.
Driver::TableShape Driver::describe(const QString& tableName) const
{
    TableShape shape;
    if (!state_->connection || tableName.isEmpty())
        return shape;
    try {
        const QString escaped = escapeIdentifier(tableName, TableName);
        Statement query(state_->connection, u"SELECT * FROM %1 WHERE 1 = 0"_s.arg(escaped));
        query.execute();
        const QString stored = isIdentifierEscaped(escaped, TableName)
                                   ? sql::encodedName(stripDelimiters(escaped, TableName).replace(u"\"\""_s, u"\""_s))
                                   : escaped;
        const std::vector<catalog::Column> columns = catalog::columns(state_->connection->state_->native(), stored);
        QList<std::pair<int, QString>> key;
        for (int column = 0; column < query.columnCount(); ++column) {
            const auto kind = qt::declaredKind(query.declaredType(column));
            const QMetaType type =
                qt::metaTypeOf(kind.value_or(qt::ColumnKind::Text), numericalPrecisionPolicy());
            QSqlField field(query.columnName(column), type, tableName);
            if (size_t(column) < columns.size()) {
                const catalog::Column& definition = columns[size_t(column)];
                // Oracle's primary key columns are never null.
                const bool required = definition.notNull || definition.keyPosition > 0;
                field.setRequiredStatus(required ? QSqlField::Required : QSqlField::Optional);
                field.setDefaultValue(defaultValue(definition.defaultText, type));
                qt::setSize(field, definition.declaredType);
                if (definition.keyPosition > 0)
                    key.append({definition.keyPosition, field.name()});
            }
            shape.record.append(field);
        }
        std::sort(key.begin(), key.end());
        for (const auto& [position, name] : key)
            shape.key.append(name);
    } catch (const OracleError&) {
        // QSqlDriver::record() and primaryIndex() have no way to report a
        // failure: an unknown table has an empty record, as in every Qt driver.
    }
    return shape;
}

QSqlRecord Driver::record(const QString& tableName) const
{
    return describe(tableName).record;
}

QSqlIndex Driver::primaryIndex(const QString& tableName) const
{
    const TableShape shape = describe(tableName);
    QSqlIndex index(tableName);
    for (const QString& name : shape.key)
        index.append(shape.record.field(name));
    return index;
}

QString Driver::escapeIdentifier(const QString& identifier, IdentifierType type) const
{
    if (identifier.isEmpty() || isIdentifierEscaped(identifier, type) || isPlainIdentifier(identifier))
        return identifier;
    return u'"' + QString(identifier).replace(u'"', u"\"\""_s) + u'"';
}

}  // namespace norva::engine
