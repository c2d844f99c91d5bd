#include <QSet>
#include <algorithm>

#include "norva/engine/Errors.h"
#include "norva/engine/Routines.h"
#include "sql/EngineGuards.h"
#include "sql/Program.h"

namespace norva::engine {

using namespace Qt::StringLiterals;
using sql::Token;
using sql::TokenKind;
using sql::Tokens;

namespace {

[[noreturn]] void plsqlError(const QString& text, const Token& at, const QString& error, const QString& second)
{
    const auto p = sql::positionOf(text, at.offset);
    const QString where = u"line %1, column %2:\n"_s.arg(p.line).arg(p.column);
    throw OracleError(ora::PlsqlCompilation, where + error + u"\nORA-06550: "_s + where + second);
}

[[noreturn]] void unexpected(const QString& text, const Token& at)
{
    plsqlError(text, at, u"PLS-00103: Encountered the symbol \"%1\""_s.arg(at.text.toUpper()),
               u"PL/SQL: Statement ignored"_s);
}

std::vector<Tokens> splitTopLevel(const Tokens& tokens, size_t from, size_t to, QStringView separator)
{
    std::vector<Tokens> parts(1);
    int depth = 0;
    for (size_t i = from; i < to; ++i) {
        const Token& t = tokens[i];
        if (t.isOperator(u"("))
            ++depth;
        else if (t.isOperator(u")"))
            --depth;
        if (depth == 0 && t.isOperator(separator)) {
            parts.emplace_back();
            continue;
        }
        parts.back().push_back(t);
    }
    return parts;
}

QString roleSecret(const Tokens& t, size_t index)
{
    if (index >= t.size() || index + 1 != t.size())
        return {};
    const Token& secret = t[index];
    if (secret.is(TokenKind::Word) || secret.is(TokenKind::QuotedIdentifier) || secret.is(TokenKind::Number))
        return secret.text;
    return {};
}

bool isWriteStart(const Token& t)
{
    return t.isWord(u"INSERT") || t.isWord(u"UPDATE") || t.isWord(u"DELETE") || t.isWord(u"MERGE");
}

bool isDmlStart(const Token& t)
{
    static const QSet<QString> starts = {u"INSERT"_s, u"UPDATE"_s, u"DELETE"_s, u"SELECT"_s, u"MERGE"_s, u"WITH"_s};
    return t.is(TokenKind::Word) && starts.contains(t.text.toUpper());
}

BlockStep compileCall(const QString& text, const Tokens& s)
{
    BlockStep step;
    step.kind = BlockStep::Kind::Call;
    step.position = sql::positionOf(text, s.front().offset);
    size_t i = 0;
    QStringList parts;
    while (i < s.size() && (s[i].is(TokenKind::Word) || s[i].is(TokenKind::QuotedIdentifier))) {
        parts << (s[i].is(TokenKind::Word) ? s[i].text.toUpper() : s[i].text);
        ++i;
        if (i < s.size() && s[i].isOperator(u"."))
            ++i;
        else
            break;
    }
    if (parts.isEmpty())
        unexpected(text, s.front());
    step.routine = parts.join(u'.');

    std::vector<Tokens> arguments;
    if (i < s.size()) {
        if (!s[i].isOperator(u"(") || !s.back().isOperator(u")"))
            unexpected(text, s[i]);
        if (i + 2 < s.size())
            arguments = splitTopLevel(s, i + 1, s.size() - 1, u",");
    }
    for (const Tokens& argument : arguments) {
        if (argument.empty())
            unexpected(text, s[i]);
        for (const Token& t : argument) {
            if (t.isOperator(u"=>"))
                unexpected(text, t);
        }
    }
    step.argumentCount = int(arguments.size());

    const auto routine = Routines::find(step.routine);
    if (!routine) {
        plsqlError(text, s.front(), u"PLS-00201: identifier '%1' must be declared"_s.arg(step.routine),
                   u"PL/SQL: Statement ignored"_s);
    }
    if (routine->kind != Routine::Kind::Procedure) {
        plsqlError(text, s.front(), u"PLS-00221: '%1' is not a procedure or is undefined"_s.arg(parts.last()),
                   u"PL/SQL: Statement ignored"_s);
    }
    if (step.argumentCount < routine->minArguments || step.argumentCount > routine->maxArguments) {
        plsqlError(text, s.front(),
                   u"PLS-00306: wrong number or types of arguments in call to '%1'"_s.arg(parts.last()),
                   u"PL/SQL: Statement ignored"_s);
    }
    if (!arguments.empty()) {
        Tokens select{Token{TokenKind::Word, u"SELECT"_s, 0}};
        for (size_t k = 0; k < arguments.size(); ++k) {
            if (k)
                select.push_back({TokenKind::Operator, u","_s, 0});
            select.insert(select.end(), arguments[k].begin(), arguments[k].end());
        }
        step.sql = sql::rewrite(select);
    }
    return step;
}

void compileBlock(const QString& text, const Tokens& t, Program& program)
{
    program.kind = Program::Kind::Block;
    // BEGIN ... END [name]
    size_t end = t.size();
    if (end >= 2 && t[end - 1].is(TokenKind::Word) && !t[end - 1].isWord(u"END") && t[end - 2].isWord(u"END"))
        --end;
    if (end < 2 || !t[end - 1].isWord(u"END"))
        plsqlError(text, t.back(), u"PLS-00103: Encountered the symbol \"end-of-file\""_s,
                   u"PL/SQL: Statement ignored"_s);
    --end;
    if (end <= 1 || !t[end - 1].isOperator(u";"))
        unexpected(text, t[end]);
    for (Tokens& s : splitTopLevel(t, 1, end, u";")) {
        if (s.empty())
            continue;
        const Token& first = s.front();
        BlockStep step;
        step.position = sql::positionOf(text, first.offset);
        if (isDmlStart(first)) {
            step.kind = BlockStep::Kind::Sql;
            step.sql = sql::rewrite(s);
            step.writes = isWriteStart(first);
        } else if ((first.isWord(u"COMMIT") || first.isWord(u"ROLLBACK")) &&
                   (s.size() == 1 || (s.size() == 2 && s[1].isWord(u"WORK")))) {
            step.kind = first.isWord(u"COMMIT") ? BlockStep::Kind::Commit : BlockStep::Kind::Rollback;
        } else if (first.isWord(u"NULL") && s.size() == 1) {
            step.kind = BlockStep::Kind::Nothing;
        } else if (first.isWord(u"BEGIN") || first.isWord(u"DECLARE") || first.isWord(u"IF") ||
                   first.isWord(u"FOR") || first.isWord(u"LOOP") || first.isWord(u"WHILE")) {
            unexpected(text, first);
        } else {
            step = compileCall(text, s);
            step.writes = Routines::find(step.routine)->effect == Routine::Effect::Database;
        }
        program.writes = program.writes || step.writes;
        program.steps.push_back(std::move(step));
    }
}

void compileSessionTable(const Tokens& t, Program& program)
{
    // CREATE GLOBAL TEMPORARY TABLE name (...) ON COMMIT PRESERVE ROWS
    Tokens table(t.begin(), t.end());
    table.erase(table.begin() + 1, table.begin() + 3);  // GLOBAL TEMPORARY
    const size_t n = table.size();
    if (n >= 4 && table[n - 4].isWord(u"ON") && table[n - 3].isWord(u"COMMIT") && table[n - 1].isWord(u"ROWS")) {
        if (!table[n - 2].isWord(u"PRESERVE"))
            throw OracleError(ora::InvalidSql, u"invalid SQL statement"_s);
        table.resize(n - 4);
    }
    program.kind = Program::Kind::CreateSessionTable;
    program.sql = sql::rewrite(table);
    const QString prefix = u"CREATE TABLE "_s;
    if (!program.sql.text.startsWith(prefix))
        throw OracleError(ora::InvalidSql, u"invalid SQL statement"_s);
    const Tokens rewritten = sql::tokenize(program.sql.text);
    if (rewritten.size() < 3)
        throw OracleError(ora::InvalidSql, u"invalid SQL statement"_s);
    program.name = rewritten[2].text;
    program.sql.text = u"CREATE TEMP TABLE IF NOT EXISTS "_s + program.sql.text.mid(prefix.size());
}

// CREATE [UNIQUE] INDEX name ON table (...): an index of a session-private
// table must be made again on every session, like the table itself.
bool compileIndex(const Tokens& t, Program& program)
{
    const size_t at = t.size() > 1 && t[1].isWord(u"UNIQUE") ? 2 : 1;
    if (t.size() <= at + 1 || !t[at].isWord(u"INDEX"))
        return false;
    program.kind = Program::Kind::CreateIndex;
    program.sql = sql::rewrite(t);
    const Tokens rewritten = sql::tokenize(program.sql.text);
    for (size_t i = 0; i + 1 < rewritten.size(); ++i) {
        if (rewritten[i].isWord(u"ON")) {
            program.table = rewritten[i + 1].text;
            break;
        }
    }
    program.name = rewritten.size() > at + 1 ? rewritten[at + 1].text : QString();
    return true;
}

void fillSlots(sql::CompiledSql& sql, QStringList& parameters)
{
    sql.valueIndexes.clear();
    for (const QString& name : sql.parameters) {
        int index = int(parameters.indexOf(name));
        if (index < 0) {
            parameters.append(name);
            index = int(parameters.size()) - 1;
        }
        sql.valueIndexes.push_back(index);
    }
}

}  // namespace

Program compile(const QString& text)
{
    // SQLite reads a statement text only up to a NUL: whatever follows one,
    // a WHERE clause say, would silently not run.
    if (text.contains(QChar(u'\0')))
        throw OracleError(911, u"invalid character"_s);
    Tokens t = sql::tokenize(text);
    while (!t.empty() && (t.back().isOperator(u";") || t.back().isOperator(u"/")))
        t.pop_back();
    if (t.empty())
        return {};

    sql::refuseEngineBypass(t);
    Program program;
    const Token& first = t.front();
    // One text is one statement (a block splits itself); SQLite would run the
    // first of several and drop the rest unseen.
    if (!first.isWord(u"BEGIN") &&
        std::any_of(t.cbegin(), t.cend(), [](const Token& token) { return token.isOperator(u";"); }))
        throw OracleError(ora::CommandNotEnded, u"SQL command not properly ended"_s);
    if (first.isWord(u"BEGIN")) {
        compileBlock(text, t, program);
    } else if ((first.isWord(u"COMMIT") || first.isWord(u"ROLLBACK")) &&
               (t.size() == 1 || (t.size() == 2 && t[1].isWord(u"WORK")))) {
        program.kind = first.isWord(u"COMMIT") ? Program::Kind::Commit : Program::Kind::Rollback;
    } else if (first.isWord(u"SET") && t.size() >= 3 && t[1].isWord(u"ROLE")) {
        program.kind = Program::Kind::SetRole;
        program.name = t[2].is(TokenKind::Word) ? t[2].text.toUpper() : t[2].text;
        if (t.size() > 3) {
            if (t.size() < 5 || !t[3].isWord(u"IDENTIFIED") || !t[4].isWord(u"BY"))
                throw OracleError(ora::InvalidRolePassword,
                                  u"missing or invalid password for role '%1'"_s.arg(program.name));
            program.password = roleSecret(t, 5);
            if (program.password.isEmpty())
                throw OracleError(ora::InvalidRolePassword,
                                  u"missing or invalid password for role '%1'"_s.arg(program.name));
        }
    } else if (first.isWord(u"CREATE") && t.size() >= 3 && t[1].isWord(u"ROLE")) {
        program.kind = Program::Kind::CreateRole;
        program.name = t[2].is(TokenKind::Word) ? t[2].text.toUpper() : t[2].text;
        if (t.size() > 3) {
            if (t.size() < 5 || !t[3].isWord(u"IDENTIFIED") || !t[4].isWord(u"BY") ||
                (program.password = roleSecret(t, 5)).isEmpty())
                throw OracleError(988, u"missing or invalid password(s)"_s);
        }
    } else if (first.isWord(u"CREATE") && t.size() >= 5 && t[1].isWord(u"GLOBAL") && t[2].isWord(u"TEMPORARY") &&
               t[3].isWord(u"TABLE")) {
        compileSessionTable(t, program);
    } else if (!(first.isWord(u"CREATE") && compileIndex(t, program))) {
        program.kind = Program::Kind::Sql;
        program.sql = sql::rewrite(t);
    }

    fillSlots(program.sql, program.parameters);
    for (BlockStep& step : program.steps)
        fillSlots(step.sql, program.parameters);
    return program;
}

}  // namespace norva::engine
