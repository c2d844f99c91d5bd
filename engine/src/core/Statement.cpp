#include "norva/engine/Statement.h"

#include <sqlite3.h>

#include <algorithm>

#include "core/ColumnRules.h"
#include "core/ConnectionState.h"
#include "core/Native.h"
#include "core/Sequences.h"
#include "core/WholeStatementUpdate.h"
#include "norva/engine/Connection.h"
#include "norva/engine/Errors.h"
#include "plsql/Interpreter.h"
#include "sql/Program.h"
#include "sql/QuotedNames.h"

namespace norva::engine {

using namespace Qt::StringLiterals;

namespace {

QString normalizedName(const QString& name)
{
    return (name.startsWith(u':') ? name.mid(1) : name).toUpper();
}

[[noreturn]] void failAndReset(sqlite3* db, sqlite3_stmt* statement, int resultCode)
{
    OracleError failure = native::error(db, resultCode);
    sqlite3_reset(statement);
    throw failure;
}

void bindSlots(sqlite3_stmt* statement, const sql::CompiledSql& sql, const std::vector<QVariant>& values)
{
    sqlite3_reset(statement);
    for (size_t k = 0; k < sql.valueIndexes.size(); ++k)
        native::bind(statement, int(k) + 1, values[size_t(sql.valueIndexes[k])]);
}

}  // namespace

Statement::Statement(std::shared_ptr<Connection> connection, const QString& sql)
    : connection_(std::move(connection)), program_(connection_->compile(sql))
{
    values_.resize(size_t(program_->parameters.size()));
    bound_.resize(values_.size(), false);
}

Statement::~Statement()
{
    // A role statement's program is its own (never cached); its password,
    // which shares its characters with the compiled token, is wiped with it.
    if ((program_->kind == Program::Kind::SetRole || program_->kind == Program::Kind::CreateRole) &&
        program_.use_count() == 1 && program_->password.data_ptr().isMutable()) {
        const QString& password = program_->password;
        std::fill_n(const_cast<QChar*>(password.constData()), password.capacity(), QChar(u'\0'));
    }
    sqlite3_finalize(native_);
    for (sqlite3_stmt* s : stepNatives_)
        sqlite3_finalize(s);
}

const QStringList& Statement::parameters() const
{
    return program_->parameters;
}

void Statement::bind(const QString& name, const QVariant& value)
{
    const qsizetype position = program_->parameters.indexOf(normalizedName(name));
    if (position >= 0)
        bind(int(position), value);
}

void Statement::bind(int position, const QVariant& value)
{
    if (position < 0 || size_t(position) >= values_.size())
        throw OracleError(1036, u"illegal variable name/number"_s);
    values_[size_t(position)] = value;
    bound_[size_t(position)] = true;
}

void Statement::clearBindings()
{
    std::fill(values_.begin(), values_.end(), QVariant());
    std::fill(bound_.begin(), bound_.end(), false);
}

bool Statement::returnsRows() const
{
    return native_ && sqlite3_column_count(native_) > 0;
}

void Statement::execute()
{
    reset();
    rowsAffected_ = 0;
    if (std::find(bound_.begin(), bound_.end(), false) != bound_.end())
        throw OracleError(ora::NotAllVariablesBound, u"not all variables bound"_s);
    connection_->state_->prepareNative();
    switch (program_->kind) {
    case Program::Kind::Nothing:
        return;
    case Program::Kind::Sql:
        runQuery();
        return;
    case Program::Kind::Block:
        runBlock();
        return;
    case Program::Kind::Commit:
        connection_->commit();
        return;
    case Program::Kind::Rollback:
        connection_->rollback();
        return;
    case Program::Kind::SetRole:
        connection_->state_->enableRole(program_->name, program_->password);
        return;
    case Program::Kind::CreateRole:
        connection_->state_->createRole(program_->name, program_->password);
        return;
    case Program::Kind::CreateSessionTable:
        connection_->state_->createSessionTable(program_->name, program_->sql.text);
        return;
    case Program::Kind::CreateIndex:
        connection_->state_->createIndex(program_->name, program_->table, program_->sql.text);
        return;
    case Program::Kind::CreateSequence:
        Sequences::create(connection_->state_->native(), program_->sequence);
        return;
    case Program::Kind::DropSequence:
        Sequences::drop(connection_->state_->native(), program_->name);
        return;
    }
}

void Statement::runQuery()
{
    if (!native_)
        native_ = connection_->state_->prepareStatement(program_->sql.text);
    bindSlots(native_, program_->sql, values_);
    sqlite3* db = connection_->state_->native();
    const bool alters = columns::suspend(db, program_->sql.text);
    const int rc = sqlite3_step(native_);
    if (rc == SQLITE_ROW) {
        pendingRow_ = true;
        done_ = false;
        return;
    }
    if (rc != SQLITE_DONE) {
        try {
            const auto rebind = [this](sqlite3_stmt* s) { bindSlots(s, program_->sql, values_); };
            rowsAffected_ = constraints::afterFailure(db, native_, rc, program_->sql, rebind);
            return;
        } catch (const OracleError&) {
            if (alters)
                columns::enforce(db, program_->sql.text);
            throw;
        }
    }
    rowsAffected_ = sqlite3_changes64(db);
    sqlite3_reset(native_);
    columns::enforce(db, program_->sql.text);
}

void Statement::runBlock()
{
    connection_->state_->openBlock(program_->writes);
    try {
        rowsAffected_ = plsql::run(*connection_, *connection_->state_, *program_->block, values_, stepNatives_);
    } catch (const OracleError&) {
        connection_->state_->closeBlock(false);
        throw;
    } catch (const std::exception& e) {
        connection_->state_->closeBlock(false);
        throw OracleError(ora::InternalError, QString::fromUtf8(e.what()));
    }
    connection_->state_->closeBlock(true);
}

bool Statement::next()
{
    if (done_ || !native_)
        return false;
    if (pendingRow_) {
        pendingRow_ = false;
        return true;
    }
    const int rc = sqlite3_step(native_);
    if (rc == SQLITE_ROW)
        return true;
    done_ = true;
    if (rc != SQLITE_DONE)
        failAndReset(connection_->state_->native(), native_, rc);
    sqlite3_reset(native_);
    return false;
}

int Statement::columnCount() const
{
    return native_ ? sqlite3_column_count(native_) : 0;
}

QString Statement::columnName(int column) const
{
    return sql::decodedName(QString::fromUtf8(sqlite3_column_name(native_, column)));
}

QByteArray Statement::declaredType(int column) const
{
    return native_ ? QByteArray(sqlite3_column_decltype(native_, column)) : QByteArray();
}

QString Statement::columnTable(int column) const
{
    const char* table = native_ ? sqlite3_column_table_name(native_, column) : nullptr;
    return table ? sql::decodedName(QString::fromUtf8(table)) : QString();
}

QVariant Statement::value(int column) const
{
    return native::column(native_, column);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(native_, column) == SQLITE_NULL;
}

void Statement::reset()
{
    if (native_ && !done_)
        sqlite3_reset(native_);
    done_ = true;
    pendingRow_ = false;
}

}  // namespace norva::engine
