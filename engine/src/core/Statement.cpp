#include "norva/engine/Statement.h"

#include <sqlite3.h>

#include <algorithm>

#include "core/ColumnRules.h"
#include "core/ConnectionState.h"
#include "core/Native.h"
#include "core/WholeStatementUpdate.h"
#include "norva/engine/Connection.h"
#include "norva/engine/Errors.h"
#include "norva/engine/Routines.h"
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

// A statement that failed: Oracle's error for it, or, for an UPDATE whose
// unique keys clashed only while its rows changed one by one, the number of
// rows it changes when run as one step.
qint64 afterFailure(sqlite3* db, sqlite3_stmt* statement, int resultCode, const sql::CompiledSql& sql,
                    const std::vector<QVariant>& values)
{
    OracleError failure = constraints::withForeignKeyCause(db, sql.text, native::error(db, resultCode));
    sqlite3_reset(statement);
    if (sql.update && constraints::isUniqueFailure(resultCode)) {
        const auto bind = [&](sqlite3_stmt* s) { bindSlots(s, sql, values); };
        if (const auto changed = constraints::updateAsOneStep(db, *sql.update, bind))
            return *changed;
    }
    throw failure;
}

// Errors of a statement inside a block carry Oracle's PL/SQL framing: what
// the compiler refuses as ORA-06550 with the statement's position, what fails
// while running with the line of the block where it happened.
OracleError inBlock(const OracleError& e, const BlockStep& step)
{
    const bool compileTime = step.kind == BlockStep::Kind::Sql &&
                             (e.code() == ora::TableOrViewMissing || e.code() == ora::InvalidIdentifier ||
                              e.code() == ora::CommandNotEnded || e.code() == ora::MissingExpression);
    if (compileTime) {
        const QString where = u"line %1, column %2:\n"_s.arg(step.position.line).arg(step.position.column);
        return OracleError(ora::PlsqlCompilation, where + u"PL/SQL: "_s + e.text() + u"\nORA-06550: "_s + where +
                                                      u"PL/SQL: SQL Statement ignored"_s);
    }
    return OracleError(e.code(), e.message() + u"\nORA-06512: at line %1"_s.arg(step.position.line));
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
    }
}

void Statement::runQuery()
{
    if (!native_)
        native_ = connection_->state_->prepareStatement(program_->sql.text);
    bindSlots(native_, program_->sql, values_);
    sqlite3* db = connection_->state_->native();
    const int rc = sqlite3_step(native_);
    if (rc == SQLITE_ROW) {
        pendingRow_ = true;
        done_ = false;
        return;
    }
    if (rc != SQLITE_DONE) {
        rowsAffected_ = afterFailure(db, native_, rc, program_->sql, values_);
        return;
    }
    rowsAffected_ = sqlite3_changes64(db);
    sqlite3_reset(native_);
    columns::enforce(db, program_->sql.text);
}

void Statement::runBlock()
{
    const auto& steps = program_->steps;
    if (stepNatives_.size() != steps.size())
        stepNatives_.assign(steps.size(), nullptr);
    connection_->state_->openBlock(program_->writes);
    const BlockStep* current = nullptr;
    try {
        for (size_t i = 0; i < steps.size(); ++i) {
            current = &steps[i];
            switch (current->kind) {
            case BlockStep::Kind::Nothing:
                break;
            case BlockStep::Kind::Commit:
                connection_->state_->setBlockWrites(restWrites(i));
                connection_->commit();
                break;
            case BlockStep::Kind::Rollback:
                connection_->state_->setBlockWrites(restWrites(i));
                connection_->rollback();
                break;
            case BlockStep::Kind::Sql:
                rowsAffected_ += runStep(i, nullptr);
                break;
            case BlockStep::Kind::Call: {
                QVariantList arguments;
                if (!current->sql.text.isEmpty())
                    runStep(i, &arguments);
                const auto routine = Routines::find(current->routine);
                if (!routine)
                    throw OracleError(ora::PlsqlCompilation,
                                      u"PLS-00201: identifier '%1' must be declared"_s.arg(current->routine));
                routine->body(*connection_, arguments);
                break;
            }
            }
        }
    } catch (const OracleError& e) {
        connection_->state_->closeBlock(false);
        throw inBlock(e, *current);
    } catch (const std::exception& e) {
        connection_->state_->closeBlock(false);
        throw inBlock(OracleError(ora::InternalError, QString::fromUtf8(e.what())), *current);
    }
    connection_->state_->closeBlock(true);
}

// Whether a step after `index` may change the database file: after a commit,
// only then does the block need the write lock again.
bool Statement::restWrites(size_t index) const
{
    const auto& steps = program_->steps;
    return std::any_of(steps.begin() + qsizetype(index) + 1, steps.end(), [](const BlockStep& s) { return s.writes; });
}

// Runs one statement of a block to its end; with `row`, collects the values of
// its single row (a call's arguments). Returns the rows it changed.
qint64 Statement::runStep(size_t index, QVariantList* row)
{
    const sql::CompiledSql& sql = program_->steps[index].sql;
    sqlite3_stmt*& statement = stepNatives_[index];
    if (!statement)
        statement = connection_->state_->prepareStatement(sql.text);
    bindSlots(statement, sql, values_);
    sqlite3* db = connection_->state_->native();
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (row && row->isEmpty()) {
            for (int c = 0; c < sqlite3_column_count(statement); ++c)
                row->append(native::column(statement, c));
        }
    }
    if (rc != SQLITE_DONE)
        return afterFailure(db, statement, rc, sql, values_);
    sqlite3_reset(statement);
    return sqlite3_changes64(db);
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

QMetaType Statement::columnType(int column) const
{
    const char* declared = native_ ? sqlite3_column_decltype(native_, column) : nullptr;
    if (!declared)
        return QMetaType();
    const QByteArray type = QByteArray(declared).toUpper();
    if (type == "DATE")
        return QMetaType(QMetaType::QDateTime);
    if (type.contains("CHAR") || type.contains("CLOB") || type.contains("TEXT"))
        return QMetaType(QMetaType::QString);
    if (type.contains("INT"))
        return QMetaType(QMetaType::LongLong);
    if (type.contains("BLOB") || type.contains("RAW"))
        return QMetaType(QMetaType::QByteArray);
    return QMetaType(QMetaType::Double);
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
