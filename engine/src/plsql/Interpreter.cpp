#include "plsql/Interpreter.h"

#include <QDateTime>
#include <QHash>
#include <sqlite3.h>

#include <cmath>
#include <optional>

#include "core/ConnectionState.h"
#include "core/Native.h"
#include "core/WholeStatementUpdate.h"
#include "norva/engine/Connection.h"
#include "norva/engine/Errors.h"
#include "norva/engine/Routines.h"
#include "norva/engine/Statement.h"
#include "plsql/Exceptions.h"
#include "plsql/Parser.h"
#include "sql/QuotedNames.h"

namespace norva::engine::plsql {

using namespace Qt::StringLiterals;

namespace {

// A PL/SQL exception on its way to a handler.
struct Raised {
    int code = 0;  // Oracle's error number; 0 for a user exception without one
    int user = 0;  // the user exception's number, 0 for Oracle's errors
    QString message;
    int line = 0;  // where it was raised, for ORA-06512

    int sqlCode() const
    {
        if (code == 0)
            return 1;
        return code == code::NoDataFound ? 100 : -code;
    }
    QString sqlErrm() const
    {
        if (code == 0)
            return u"User-Defined Exception"_s;
        return OracleError(code, message).text();
    }
    OracleError unhandled() const
    {
        const QString trace = u"\nORA-06512: at line %1"_s.arg(line);
        if (code == 0)
            return OracleError(code::UnhandledUserException, standardMessage(code::UnhandledUserException) + trace);
        return OracleError(code, message + trace);
    }
};

Raised raised(int code, const QString& message = {})
{
    return {code, 0, message.isEmpty() ? standardMessage(code) : message, 0};
}

// The value of a variable: a scalar, or a record's fields.
struct Slot {
    QVariant value;
    QStringList fields;
    QVariantList values;
};

struct OpenCursor {
    bool open = false;
    std::vector<QVariantList> rows;  // read whole as it opens: a cursor sees the data as of its OPEN
    QStringList columns;
    size_t next = 0;
    qint64 count = 0;
    std::optional<bool> found;
};

// Where an exit or continue is going.
enum class Flow { Next, Exit, Continue, Return };

class Runner {
public:
    Runner(Connection& connection, ConnectionState& state, const Tree& tree, const std::vector<QVariant>& host,
           std::vector<sqlite3_stmt*>& natives)
        : connection_(connection), state_(state), tree_(tree), host_(host), natives_(natives),
          slots_(tree.variables.size()), cursors_(tree.cursors.size())
    {
        if (natives_.size() != size_t(tree.sqlCount))
            natives_.assign(size_t(tree.sqlCount), nullptr);
    }

    ~Runner()
    {
        for (sqlite3_stmt* s : conversions_)
            sqlite3_finalize(s);
    }

    qint64 run()
    {
        try {
            runBlock(tree_.block);
        } catch (const Raised& r) {
            throw r.unhandled();
        }
        return rowsAffected_;
    }

private:
    // --- blocks -------------------------------------------------------------

    Flow runBlock(const Block& block)
    {
        for (int slot : block.variables)
            initialise(slot);
        try {
            return runStatements(block.body);
        } catch (const Raised& r) {
            for (const Handler& handler : block.handlers) {
                if (!handles(handler, r))
                    continue;
                errors_.push_back(r);
                struct Leave {
                    std::vector<Raised>& errors;
                    ~Leave() { errors.pop_back(); }
                } leave{errors_};
                return runStatements(handler.body);
            }
            throw;
        }
    }

    static bool handles(const Handler& handler, const Raised& r)
    {
        if (handler.names.empty())
            return true;
        return std::any_of(handler.names.begin(), handler.names.end(), [&](const ExceptionName& name) {
            return (name.user != 0 && name.user == r.user) || (name.code != 0 && name.code == r.code);
        });
    }

    void initialise(int slot)
    {
        const Variable& v = tree_.variables[size_t(slot)];
        Slot& s = slots_[size_t(slot)];
        s = Slot();
        if (v.type.kind == Type::Kind::Record)
            s.fields = recordFields(v.type);
        s.values = QVariantList(s.fields.size());
        if (v.initial) {
            try {
                assign(slot, evaluate(*v.initial));
            } catch (const Raised& r) {
                throw located(r, v.initial->position.line);
            }
        }
    }

    QStringList recordFields(const Type& type)
    {
        if (type.cursor >= 0)
            return columnsOf(tree_.cursors[size_t(type.cursor)].query);
        if (type.table.isEmpty())
            return {};
        sqlite3_stmt* statement = state_.prepareStatement(type.table);
        QStringList names = columnNames(statement);
        sqlite3_finalize(statement);
        return names;
    }

    static QStringList columnNames(sqlite3_stmt* statement)
    {
        QStringList names;
        for (int c = 0; c < sqlite3_column_count(statement); ++c)
            names << sql::decodedName(QString::fromUtf8(sqlite3_column_name(statement, c)));
        return names;
    }

    QStringList columnsOf(const Sql& sql) { return columnNames(native(sql)); }

    // --- statements -----------------------------------------------------------

    Flow runStatements(const Statements& list)
    {
        for (const auto& s : list) {
            const Flow flow = runStatement(*s);
            if (flow != Flow::Next)
                return flow;
        }
        return Flow::Next;
    }

    static Raised located(Raised r, int line)
    {
        if (r.line == 0)
            r.line = line;
        return r;
    }

    Flow runStatement(const Statement& s)
    {
        try {
            return execute(s);
        } catch (const Raised& r) {
            throw located(r, s.position.line);
        } catch (const OracleError& e) {
            // What the compiler refuses in this block no handler sees; in a
            // text run dynamically or by a procedure it is a run-time error.
            const bool ownText = s.kind != Statement::Kind::ExecuteImmediate && s.kind != Statement::Kind::Call;
            if (e.code() == ora::PlsqlCompilation && ownText)
                throw;
            throw located(Raised{e.code(), 0, e.message(), 0}, s.position.line);
        }
    }

    Flow execute(const Statement& s)
    {
        switch (s.kind) {
        case Statement::Kind::Null:
            return Flow::Next;
        case Statement::Kind::Block:
            return loopFlow(runBlock(*s.block), s.label);
        case Statement::Kind::Assign:
            assign(s.targets.front(), evaluate(*s.expressions.front()));
            return Flow::Next;
        case Statement::Kind::If:
            for (const Branch& branch : s.branches) {
                if (test(*branch.condition))
                    return runStatements(branch.body);
            }
            return runStatements(s.otherwise);
        case Statement::Kind::Case:
            return runCase(s);
        case Statement::Kind::Loop:
            return runLoop(s);
        case Statement::Kind::Exit:
        case Statement::Kind::Continue:
            if (s.condition && !test(*s.condition))
                return Flow::Next;
            jumpLabel_ = s.label;
            return s.kind == Statement::Kind::Exit ? Flow::Exit : Flow::Continue;
        case Statement::Kind::Return:
            return Flow::Return;
        case Statement::Kind::Sql:
            runSql(s);
            return Flow::Next;
        case Statement::Kind::Commit:
            state_.setBlockWrites(s.writesAfter);
            connection_.commit();
            return Flow::Next;
        case Statement::Kind::Rollback:
            state_.setBlockWrites(s.writesAfter);
            connection_.rollback();
            return Flow::Next;
        case Statement::Kind::Savepoint:
            native::run(state_.native(), savepoint("SAVEPOINT", s.name).constData());
            return Flow::Next;
        case Statement::Kind::RollbackTo:
            if (sqlite3_exec(state_.native(), savepoint("ROLLBACK TO", s.name).constData(), nullptr, nullptr,
                             nullptr) != SQLITE_OK)
                throw raised(code::UnknownSavepoint,
                             u"savepoint '%1' never established in this session or is invalid"_s.arg(s.name));
            return Flow::Next;
        case Statement::Kind::Call:
            callProcedure(s);
            return Flow::Next;
        case Statement::Kind::Output:
            output(s);
            return Flow::Next;
        case Statement::Kind::RaiseApplicationError:
            raiseApplicationError(s);
            return Flow::Next;
        case Statement::Kind::Raise:
            raise(s);
            return Flow::Next;
        case Statement::Kind::Open:
            open(s.index, s.expressions);
            return Flow::Next;
        case Statement::Kind::Fetch:
            fetch(s.index, s.targets);
            return Flow::Next;
        case Statement::Kind::Close:
            openCursor(s.index).open = false;
            cursors_[size_t(s.index)].rows.clear();
            return Flow::Next;
        case Statement::Kind::ExecuteImmediate:
            executeImmediate(s);
            return Flow::Next;
        }
        return Flow::Next;
    }

    // A labelled block left by EXIT of its own label ends there.
    Flow loopFlow(Flow flow, const QString& label)
    {
        if ((flow == Flow::Exit || flow == Flow::Continue) && !label.isEmpty() && jumpLabel_ == label)
            return flow == Flow::Exit ? Flow::Next : flow;
        return flow;
    }

    static QByteArray savepoint(const char* verb, const QString& name)
    {
        return QByteArray(verb) + " \"PLSQL$" + name.toUtf8().replace('"', "\"\"") + '"';
    }

    Flow runCase(const Statement& s)
    {
        if (s.condition)
            slots_[size_t(s.index)].value = evaluate(*s.condition);
        for (const Branch& branch : s.branches) {
            if (test(*branch.condition))
                return runStatements(branch.body);
        }
        if (!s.hasElse)
            throw raised(code::CaseNotFound);
        return runStatements(s.otherwise);
    }

    // What a loop does with its body's flow: true to stop looping, with the
    // flow to hand on.
    bool ends(const Statement& loop, Flow& flow)
    {
        if (flow == Flow::Next)
            return false;
        if (flow == Flow::Return)
            return true;
        const bool mine = jumpLabel_.isEmpty() || jumpLabel_ == loop.label;
        if (!mine)
            return true;
        const bool exits = flow == Flow::Exit;
        flow = Flow::Next;
        return exits;
    }

    Flow runLoop(const Statement& s)
    {
        Flow flow = Flow::Next;
        switch (s.loopKind) {
        case Statement::LoopKind::Basic:
            while (true) {
                flow = runStatements(s.body);
                if (ends(s, flow))
                    return flow;
            }
        case Statement::LoopKind::While:
            while (test(*s.condition)) {
                flow = runStatements(s.body);
                if (ends(s, flow))
                    return flow;
            }
            return Flow::Next;
        case Statement::LoopKind::Range: {
            const QVariant low = evaluate(*s.low);
            const QVariant high = evaluate(*s.high);
            if (isNull(low) || isNull(high))
                throw raised(ora::NumericOrValueError);
            const qint64 from = integer(low);
            const qint64 to = integer(high);
            for (qint64 i = s.reverse ? to : from; s.reverse ? i >= from : i <= to; i += s.reverse ? -1 : 1) {
                slots_[size_t(s.index)].value = qlonglong(i);
                flow = runStatements(s.body);
                if (ends(s, flow))
                    return flow;
            }
            return Flow::Next;
        }
        case Statement::LoopKind::Query: {
            std::vector<QVariantList> rows;
            QStringList columns;
            readAll(s.sql, rows, columns);
            Slot& record = slots_[size_t(s.index)];
            for (const QVariantList& row : rows) {
                record.fields = columns;
                record.values = row;
                flow = runStatements(s.body);
                if (ends(s, flow))
                    return flow;
            }
            return Flow::Next;
        }
        case Statement::LoopKind::Cursor: {
            open(s.index, s.expressions);
            try {
                while (fetch(s.index, s.targets)) {
                    flow = runStatements(s.body);
                    if (ends(s, flow))
                        break;
                }
            } catch (...) {
                cursors_[size_t(s.index)] = OpenCursor();
                throw;
            }
            cursors_[size_t(s.index)] = OpenCursor();
            return flow;
        }
        }
        return flow;
    }

    // --- SQL --------------------------------------------------------------------

    sqlite3_stmt* native(const Sql& sql, bool expression = false)
    {
        sqlite3_stmt*& statement = natives_[size_t(sql.id)];
        if (!statement) {
            try {
                statement = sql.candidates.empty() || sql.resolved ? state_.prepareStatement(text(sql))
                                                                  : resolveNames(sql);
            } catch (const OracleError& e) {
                throw compileTime(e, sql, expression);
            }
        }
        return statement;
    }

    static const QString& text(const Sql& sql) { return sql.resolved ? sql.resolved->compiled.text : sql.compiled.text; }
    static const std::vector<Reference>& references(const Sql& sql)
    {
        return sql.resolved ? sql.resolved->references : sql.references;
    }

    // Prepares a statement whose plain names may be columns: every one is a
    // column first; one SQLite does not know as a column is the variable.
    sqlite3_stmt* resolveNames(const Sql& sql)
    {
        std::vector<bool> variable(sql.candidates.size(), false);
        while (true) {
            sql::Tokens tokens = sql.tokens;
            for (size_t k = 0; k < sql.candidates.size(); ++k) {
                if (!variable[k])
                    tokens[sql.candidates[k].token] = sql.candidates[k].word;
            }
            auto resolution = std::make_shared<Sql::Resolution>();
            resolution->compiled = sql::rewrite(tokens);
            try {
                sqlite3_stmt* statement = state_.prepareStatement(resolution->compiled.text);
                for (const QString& name : resolution->compiled.parameters)
                    resolution->references.push_back(sql.placeholders.value(name));
                sql.resolved = std::move(resolution);
                return statement;
            } catch (const OracleError& e) {
                if (e.code() != ora::InvalidIdentifier)
                    throw;
                const QString name = e.message().section(u':', 0, 0).remove(u'"');
                bool found = false;
                for (size_t k = 0; k < sql.candidates.size(); ++k) {
                    if (!variable[k] && sql.candidates[k].word.text.compare(name, Qt::CaseInsensitive) == 0)
                        variable[k] = found = true;
                }
                if (!found)
                    throw;
            }
        }
    }

    // What Oracle's compiler would have refused in a text of the block: in
    // an expression of the block a name SQLite does not know is an
    // undeclared identifier.
    static OracleError compileTime(const OracleError& e, const Sql& sql, bool expression)
    {
        const bool refused = e.code() == ora::TableOrViewMissing || e.code() == ora::InvalidIdentifier ||
                             e.code() == ora::CommandNotEnded || e.code() == ora::MissingExpression;
        if (!refused)
            return e;
        const QString where = u"line %1, column %2:\n"_s.arg(sql.position.line).arg(sql.position.column);
        if (expression && e.code() == ora::InvalidIdentifier) {
            const QString name = e.message().section(u':', 0, 0).remove(u'"');
            const sql::Position at = sql.names.value(name, sql.position);
            const QString consequence = sql.declaration ? u"PL/SQL: Item ignored"_s : u"PL/SQL: Statement ignored"_s;
            return OracleError(ora::PlsqlCompilation,
                               u"line %1, column %2:\nPLS-00201: identifier '%3' must be declared\nORA-06550: "
                               u"line %4, column %5:\n"_s.arg(at.line)
                                   .arg(at.column)
                                   .arg(name)
                                   .arg(sql.statement.line)
                                   .arg(sql.statement.column) +
                                   consequence);
        }
        return OracleError(ora::PlsqlCompilation, where + u"PL/SQL: "_s + e.text() + u"\nORA-06550: "_s + where +
                                                      u"PL/SQL: SQL Statement ignored"_s);
    }

    // Binds a text's parameters; the statement is ready to step.
    sqlite3_stmt* bound(const Sql& sql, bool expression = false)
    {
        sqlite3_stmt* statement = native(sql, expression);
        bindValues(statement, sql);
        return statement;
    }

    void bindValues(sqlite3_stmt* statement, const Sql& sql)
    {
        sqlite3_reset(statement);
        const std::vector<Reference>& bound = references(sql);
        for (size_t k = 0; k < bound.size(); ++k)
            native::bind(statement, int(k) + 1, valueOf(bound[k]));
    }

    // Steps to the next row; false at the end. Failures reset the statement.
    bool step(sqlite3_stmt* statement)
    {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        OracleError failure = native::error(state_.native(), rc);
        sqlite3_reset(statement);
        throw failure;
    }

    // A statement that changes rows and returns none. Its failure is judged
    // as a whole statement's: keys once all its rows have changed, a
    // parent's removal as one.
    void change(const Sql& sql)
    {
        sqlite3_stmt* statement = bound(sql);
        sqlite3* db = state_.native();
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        }
        qint64 changed = 0;
        if (rc == SQLITE_DONE) {
            changed = sqlite3_changes64(db);
            sqlite3_reset(statement);
        } else {
            const auto rebind = [&](sqlite3_stmt* other) { bindValues(other, sql); };
            changed = constraints::afterFailure(db, statement, rc, sql.resolved ? sql.resolved->compiled : sql.compiled,
                                                rebind);
        }
        sqlRowCount_ = changed;
        rowsAffected_ += changed;
    }

    static QVariantList row(sqlite3_stmt* statement)
    {
        QVariantList values;
        for (int c = 0; c < sqlite3_column_count(statement); ++c)
            values.append(native::column(statement, c));
        return values;
    }

    void readAll(const Sql& sql, std::vector<QVariantList>& rows, QStringList& columns)
    {
        sqlite3_stmt* statement = bound(sql);
        columns = columnNames(statement);
        while (step(statement))
            rows.push_back(row(statement));
        sqlite3_reset(statement);
    }

    void runSql(const Statement& s)
    {
        if (!s.query && !s.returning) {
            change(s.sql);
            return;
        }
        sqlite3_stmt* statement = bound(s.sql);
        std::optional<QVariantList> first;
        bool several = false;
        while (step(statement)) {
            if (first)
                several = true;
            else
                first = row(statement);
            if (several && s.query)
                break;
        }
        sqlite3_reset(statement);
        if (s.query) {
            sqlRowCount_ = first ? (several ? 2 : 1) : 0;
            if (!first)
                throw raised(code::NoDataFound);
            if (several)
                throw raised(code::TooManyRows);
            into(s, s.targets, *first, statement);
            return;
        }
        const qint64 changed = sqlite3_changes64(state_.native());
        sqlRowCount_ = changed;
        rowsAffected_ += changed;
        if (s.returning) {
            if (several)
                throw raised(code::TooManyRows);
            into(s, s.targets, first ? *first : QVariantList(qsizetype(s.targets.size())), statement);
        }
    }

    // Puts a row's values into the targets of an INTO.
    void into(const Statement& s, const std::vector<Target>& targets, const QVariantList& values,
              sqlite3_stmt* statement)
    {
        if (targets.size() == 1 && targets.front().field.isEmpty() &&
            tree_.variables[size_t(targets.front().slot)].type.kind == Type::Kind::Record) {
            Slot& record = slots_[size_t(targets.front().slot)];
            if (record.fields.isEmpty() && statement)
                record.fields = columnNames(statement);
            if (record.fields.size() != values.size())
                valueCountMismatch(s, record.fields.size() < values.size());
            record.values = values;
            return;
        }
        if (qsizetype(targets.size()) != values.size())
            valueCountMismatch(s, qsizetype(targets.size()) < values.size());
        for (size_t k = 0; k < targets.size(); ++k)
            assign(targets[k], values[qsizetype(k)]);
    }

    [[noreturn]] static void valueCountMismatch(const Statement& s, bool tooMany)
    {
        compilationError(s.position, tooMany ? u"PL/SQL: ORA-00913: too many values"_s
                                             : u"PL/SQL: ORA-00947: not enough values"_s,
                         u"PL/SQL: SQL Statement ignored"_s);
    }

    void executeImmediate(const Statement& s)
    {
        const QVariant text = evaluate(*s.condition);
        if (isNull(text))
            throw raised(code::NullDynamicStatement, u"statement string in EXECUTE IMMEDIATE is NULL or 0 length"_s);
        engine::Statement statement(connection_.shared_from_this(), text.toString());
        const QStringList names = statement.parameters();
        if (qsizetype(s.expressions.size()) < names.size())
            throw raised(ora::NotAllVariablesBound, u"not all variables bound"_s);
        for (qsizetype k = 0; k < names.size(); ++k)
            statement.bind(int(k), evaluate(*s.expressions[size_t(k)]));
        statement.execute();
        if (s.targets.empty()) {
            sqlRowCount_ = statement.rowsAffected();
            return;
        }
        if (!statement.next()) {
            sqlRowCount_ = 0;
            throw raised(code::NoDataFound);
        }
        QVariantList values;
        for (int c = 0; c < statement.columnCount(); ++c)
            values.append(statement.value(c));
        if (statement.next()) {
            sqlRowCount_ = 2;
            throw raised(code::TooManyRows);
        }
        sqlRowCount_ = 1;
        into(s, s.targets, values, nullptr);
    }

    // --- cursors --------------------------------------------------------------

    OpenCursor& openCursor(int index)
    {
        OpenCursor& c = cursors_[size_t(index)];
        if (!c.open)
            throw raised(code::InvalidCursor);
        return c;
    }

    void open(int index, const std::vector<std::unique_ptr<Expression>>& arguments)
    {
        OpenCursor& c = cursors_[size_t(index)];
        if (c.open)
            throw raised(code::CursorAlreadyOpen);
        const Cursor& cursor = tree_.cursors[size_t(index)];
        for (size_t k = 0; k < cursor.parameters.size(); ++k) {
            if (k < arguments.size())
                assign(cursor.parameters[k], evaluate(*arguments[k]));
            else if (cursor.defaults[k])
                assign(cursor.parameters[k], evaluate(*cursor.defaults[k]));
            else
                compilationError(cursor.query.position,
                                 u"PLS-00306: wrong number or types of arguments in call to '%1'"_s.arg(cursor.name),
                                 u"PL/SQL: Statement ignored"_s);
        }
        OpenCursor opened;
        readAll(cursor.query, opened.rows, opened.columns);
        opened.open = true;
        c = std::move(opened);
    }

    // Fetches the next row into the targets; false, leaving them as they
    // were, when there is none.
    bool fetch(int index, const std::vector<Target>& targets)
    {
        OpenCursor& c = openCursor(index);
        if (c.next >= c.rows.size()) {
            c.found = false;
            return false;
        }
        const QVariantList& values = c.rows[c.next++];
        ++c.count;
        c.found = true;
        const Target& only = targets.front();
        if (targets.size() == 1 && only.field.isEmpty() &&
            tree_.variables[size_t(only.slot)].type.kind == Type::Kind::Record) {
            Slot& record = slots_[size_t(only.slot)];
            record.fields = c.columns;
            record.values = values;
            return true;
        }
        if (qsizetype(targets.size()) != values.size())
            throw raised(6504, standardMessage(6504));
        for (size_t k = 0; k < targets.size(); ++k)
            assign(targets[k], values[qsizetype(k)]);
        return true;
    }

    QVariant attribute(int index, const QString& which)
    {
        if (index < 0) {
            if (which == u"ISOPEN")
                return qlonglong(0);
            if (!sqlRowCount_)
                return {};
            if (which == u"ROWCOUNT")
                return qlonglong(*sqlRowCount_);
            return qlonglong((*sqlRowCount_ > 0) == (which == u"FOUND"));
        }
        const OpenCursor& c = cursors_[size_t(index)];
        if (which == u"ISOPEN")
            return qlonglong(c.open);
        if (!c.open)
            throw raised(code::InvalidCursor);
        if (which == u"ROWCOUNT")
            return qlonglong(c.count);
        if (!c.found)
            return {};
        return qlonglong(*c.found == (which == u"FOUND"));
    }

    // --- calls, output and raising ----------------------------------------------

    void callProcedure(const Statement& s)
    {
        QVariantList arguments;
        for (const auto& e : s.expressions)
            arguments.append(evaluate(*e));
        const auto routine = Routines::find(s.name);
        if (!routine)
            compilationError(s.position, u"PLS-00201: identifier '%1' must be declared"_s.arg(s.name),
                             u"PL/SQL: Statement ignored"_s);
        routine->body(connection_, arguments);
    }

    void output(const Statement& s)
    {
        const QString routine = s.name.section(u'.', 1);
        if (routine == u"ENABLE") {
            state_.outputEnabled = true;
            return;
        }
        if (routine == u"DISABLE") {
            state_.outputEnabled = false;
            state_.output.clear();
            state_.outputLine.clear();
            return;
        }
        const QString text = s.expressions.empty() ? QString() : asText(evaluate(*s.expressions.front()));
        if (!state_.outputEnabled)
            return;
        state_.outputLine += text;
        if (routine != u"PUT") {
            state_.output.append(state_.outputLine);
            state_.outputLine.clear();
        }
    }

    void raiseApplicationError(const Statement& s)
    {
        const QVariant number = evaluate(*s.expressions[0]);
        const QVariant message = evaluate(*s.expressions[1]);
        const qint64 code = isNull(number) ? 0 : integer(number);
        if (code < -20999 || code > -20000)
            throw raised(21000, u"error number argument to raise_application_error of %1 is out of range"_s.arg(code));
        throw Raised{int(-code), 0, isNull(message) ? QString() : asText(message), 0};
    }

    void raise(const Statement& s)
    {
        if (s.reraise) {
            Raised again = errors_.back();
            again.line = s.position.line;
            throw again;
        }
        const ExceptionName& e = s.exception;
        throw Raised{e.code, e.user, e.code ? standardMessage(e.code) : QString(), 0};
    }

    // --- values -------------------------------------------------------------------

    QVariant valueOf(const Reference& r)
    {
        switch (r.kind) {
        case Reference::Kind::Host:
            return host_[size_t(r.index)];
        case Reference::Kind::Variable:
            return slots_[size_t(r.index)].value;
        case Reference::Kind::Field: {
            const Slot& record = slots_[size_t(r.index)];
            const qsizetype k = fieldIndex(record, r.name);
            return record.values.value(k);
        }
        case Reference::Kind::Attribute:
            return attribute(r.index, r.name);
        case Reference::Kind::SqlCode:
            return qlonglong(errors_.empty() ? 0 : errors_.back().sqlCode());
        case Reference::Kind::SqlErrm:
            return errors_.empty() ? u"ORA-0000: normal, successful completion"_s : errors_.back().sqlErrm();
        }
        return {};
    }

    qsizetype fieldIndex(const Slot& record, const QString& name) const
    {
        for (qsizetype k = 0; k < record.fields.size(); ++k) {
            if (record.fields[k].compare(name, Qt::CaseInsensitive) == 0)
                return k;
        }
        throw OracleError(ora::PlsqlCompilation,
                          u"PLS-00302: component '%1' must be declared"_s.arg(name));
    }

    QVariant evaluate(const Expression& e)
    {
        switch (e.shape) {
        case Expression::Shape::Value:
            return e.value;
        case Expression::Shape::Reference:
            return valueOf(e.reference);
        case Expression::Shape::Sql:
            break;
        }
        sqlite3_stmt* statement = bound(e.sql, true);
        QVariant value;
        try {
            if (step(statement))
                value = native::column(statement, 0);
        } catch (const OracleError& error) {
            // A conversion that fails in PL/SQL is a VALUE_ERROR, not SQL's INVALID_NUMBER.
            if (error.code() == ora::InvalidNumber)
                throw raised(ora::NumericOrValueError, u"PL/SQL: numeric or value error: character to number conversion error"_s);
            throw;
        }
        sqlite3_reset(statement);
        return value;
    }

    std::optional<bool> truth(const QVariant& v)
    {
        if (isNull(v))
            return std::nullopt;
        return v.toDouble() != 0;
    }

    bool test(const Expression& e) { return truth(evaluate(e)).value_or(false); }

    static bool isNull(const QVariant& v)
    {
        return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
    }

    static qint64 integer(const QVariant& v)
    {
        if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
            return v.toLongLong();
        return qint64(std::llround(v.toDouble()));
    }

    // A value through one of the engine's functions, as a query would compute it.
    QVariant call(int which, const QVariantList& arguments)
    {
        static const char* const texts[] = {"SELECT ORA_CONCAT(?1)", "SELECT TO_NUMBER(?1)", "SELECT ROUND(?1, ?2)",
                                            "SELECT TO_DATE(?1)"};
        if (conversions_.empty())
            conversions_.assign(std::size(texts), nullptr);
        sqlite3_stmt*& statement = conversions_[size_t(which)];
        if (!statement)
            statement = state_.prepareStatement(QString::fromLatin1(texts[which]));
        sqlite3_reset(statement);
        for (qsizetype k = 0; k < arguments.size(); ++k)
            native::bind(statement, int(k) + 1, arguments[k]);
        QVariant value;
        if (step(statement))
            value = native::column(statement, 0);
        sqlite3_reset(statement);
        return value;
    }
    enum Conversion { ToText, ToNumber, Round, ToDate };

    QString asText(const QVariant& v)
    {
        if (isNull(v))
            return {};
        if (v.typeId() == QMetaType::QString)
            return v.toString();
        return call(ToText, {v}).toString();
    }

    // A value as a variable of the type holds it, or VALUE_ERROR.
    QVariant converted(const Variable& v, QVariant value)
    {
        if (isNull(value)) {
            if (v.notNull)
                throw raised(ora::NumericOrValueError);
            return {};
        }
        const Type& type = v.type;
        switch (type.kind) {
        case Type::Kind::Any:
        case Type::Kind::Record:
        case Type::Kind::Boolean:
            return value;
        case Type::Kind::Number:
        case Type::Kind::Integer:
        case Type::Kind::PlsInteger: {
            if (value.typeId() == QMetaType::QString) {
                try {
                    value = call(ToNumber, {value});
                } catch (const OracleError&) {
                    throw raised(ora::NumericOrValueError,
                                 u"PL/SQL: numeric or value error: character to number conversion error"_s);
                }
            } else if (value.typeId() == QMetaType::QDateTime) {
                throw raised(ora::NumericOrValueError);
            }
            if (type.kind != Type::Kind::Number) {
                const double d = value.toDouble();
                if (type.kind == Type::Kind::PlsInteger && std::abs(d) > 2147483647.0)
                    throw raised(code::NumericOverflow);
                return qlonglong(integer(value));
            }
            if (type.scale >= 0 || type.precision > 0) {
                const int scale = type.scale >= 0 ? type.scale : 0;
                if (type.scale >= 0)
                    value = call(Round, {value, scale});
                if (type.precision > 0 && std::abs(value.toDouble()) >= std::pow(10.0, type.precision - scale))
                    throw raised(ora::NumericOrValueError, u"PL/SQL: numeric or value error: number precision too large"_s);
            }
            return value;
        }
        case Type::Kind::Text:
        case Type::Kind::Char: {
            QString text = asText(value);
            if (type.length >= 0 && text.size() > type.length)
                throw raised(ora::NumericOrValueError, u"PL/SQL: numeric or value error: character string buffer too small"_s);
            if (type.kind == Type::Kind::Char)
                text = text.leftJustified(type.length, u' ');
            return text;
        }
        case Type::Kind::Date:
            if (value.typeId() == QMetaType::QDateTime)
                return value;
            return call(ToDate, {value});
        }
        return value;
    }

    void assign(int slot, const QVariant& value)
    {
        slots_[size_t(slot)].value = converted(tree_.variables[size_t(slot)], value);
    }

    void assign(const Target& target, const QVariant& value)
    {
        Slot& s = slots_[size_t(target.slot)];
        if (target.field.isEmpty()) {
            assign(target.slot, value);
            return;
        }
        const qsizetype k = fieldIndex(s, target.field);
        s.values[k] = value;
    }

    Connection& connection_;
    ConnectionState& state_;
    const Tree& tree_;
    const std::vector<QVariant>& host_;
    std::vector<sqlite3_stmt*>& natives_;
    std::vector<Slot> slots_;
    std::vector<OpenCursor> cursors_;
    std::vector<sqlite3_stmt*> conversions_;
    std::vector<Raised> errors_;  // the exceptions whose handlers are running, innermost last
    std::optional<qint64> sqlRowCount_;
    QString jumpLabel_;
    qint64 rowsAffected_ = 0;
};

}  // namespace

qint64 run(Connection& connection, ConnectionState& state, const Tree& tree, const std::vector<QVariant>& hostValues,
           std::vector<sqlite3_stmt*>& natives)
{
    return Runner(connection, state, tree, hostValues, natives).run();
}

}  // namespace norva::engine::plsql
