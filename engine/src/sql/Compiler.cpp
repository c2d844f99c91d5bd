#include <QSet>
#include <algorithm>
#include <optional>

#include "norva/engine/Errors.h"
#include "norva/engine/Routines.h"
#include "plsql/Parser.h"
#include "sql/EngineGuards.h"
#include "sql/Program.h"

namespace norva::engine {

using namespace Qt::StringLiterals;
using sql::Token;
using sql::TokenKind;
using sql::Tokens;

namespace {

QString roleSecret(const Tokens& t, size_t index)
{
    if (index >= t.size() || index + 1 != t.size())
        return {};
    const Token& secret = t[index];
    if (secret.is(TokenKind::Word) || secret.is(TokenKind::QuotedIdentifier) || secret.is(TokenKind::Number))
        return secret.text;
    return {};
}

// Stored PL/SQL units are not kept by the engine: the database's routines
// are modules of C++ code. Refused whole, with the limit named.
void refuseStoredUnits(const Tokens& t)
{
    if (t.empty() || !t[0].isWord(u"CREATE"))
        return;
    size_t k = 1;
    if (k + 1 < t.size() && t[k].isWord(u"OR") && t[k + 1].isWord(u"REPLACE"))
        k += 2;
    if (k < t.size() && (t[k].isWord(u"EDITIONABLE") || t[k].isWord(u"NONEDITIONABLE")))
        ++k;
    static const QSet<QString> units = {u"PROCEDURE"_s, u"FUNCTION"_s, u"PACKAGE"_s, u"TRIGGER"_s, u"TYPE"_s};
    if (k >= t.size() || !t[k].is(TokenKind::Word) || !units.contains(t[k].text.toUpper()))
        return;
    QString unit = t[k].text.toUpper();
    if (unit == u"PACKAGE" && k + 1 < t.size() && t[k + 1].isWord(u"BODY"))
        unit += u" BODY"_s;
    throw OracleError(3001, u"unimplemented feature: CREATE %1 (this database keeps no stored PL/SQL procedures, "
                            u"functions, packages, triggers or types; its routines are the engine's modules)"_s
                                .arg(unit));
}

// Oracle's sequences reach 10^28; here every bound and step stays within
// 10^18, so that stepping never overflows.
constexpr qint64 sequenceLimit = 999999999999999999;

QString dottedName(const Tokens& t, size_t& i)
{
    QStringList parts;
    while (i < t.size() && (t[i].is(TokenKind::Word) || t[i].is(TokenKind::QuotedIdentifier))) {
        parts << (t[i].is(TokenKind::Word) ? t[i].text.toUpper() : t[i].text);
        ++i;
        if (i + 1 < t.size() && t[i].isOperator(u"."))
            ++i;
        else
            break;
    }
    if (parts.isEmpty())
        throw OracleError(ora::InvalidSql, u"invalid SQL statement"_s);
    return parts.join(u'.');
}

// CREATE SEQUENCE name [START WITH n] [INCREMENT BY n] [MINVALUE n | NOMINVALUE]
// [MAXVALUE n | NOMAXVALUE] [CYCLE | NOCYCLE] [CACHE n | NOCACHE] [ORDER | NOORDER]
void compileSequence(const Tokens& t, Program& program)
{
    size_t i = 2;
    SequenceDefinition& d = program.sequence;
    d.name = dottedName(t, i);
    auto number = [&]() -> qint64 {
        const bool negative = i < t.size() && t[i].isOperator(u"-");
        if (negative)
            ++i;
        bool ok = false;
        const qint64 n = i < t.size() && t[i].is(TokenKind::Number) ? t[i].text.toLongLong(&ok) : 0;
        if (!ok && !(i < t.size() && t[i].is(TokenKind::Number)))
            throw OracleError(ora::CommandNotEnded, u"SQL command not properly ended"_s);
        const qint64 value = ok ? n : sequenceLimit;
        ++i;
        return std::clamp(negative ? -value : value, -sequenceLimit, sequenceLimit);
    };
    std::optional<qint64> start, minimum, maximum;
    while (i < t.size()) {
        const Token& option = t[i++];
        if (option.isWord(u"START") && i < t.size() && t[i].isWord(u"WITH")) {
            ++i;
            start = number();
        } else if (option.isWord(u"INCREMENT") && i < t.size() && t[i].isWord(u"BY")) {
            ++i;
            d.increment = number();
        } else if (option.isWord(u"MINVALUE")) {
            minimum = number();
        } else if (option.isWord(u"MAXVALUE")) {
            maximum = number();
        } else if (option.isWord(u"CACHE")) {
            if (number() < 2)
                throw OracleError(4010, u"the number of values to CACHE must be greater than 1"_s);
        } else if (option.isWord(u"CYCLE") || option.isWord(u"NOCYCLE")) {
            d.cycle = option.isWord(u"CYCLE");
        } else if (!(option.isWord(u"NOMINVALUE") || option.isWord(u"NOMAXVALUE") || option.isWord(u"NOCACHE") ||
                     option.isWord(u"ORDER") || option.isWord(u"NOORDER"))) {
            throw OracleError(ora::CommandNotEnded, u"SQL command not properly ended"_s);
        }
    }
    if (d.increment == 0)
        throw OracleError(4002, u"INCREMENT must be a non-zero integer"_s);
    const bool ascending = d.increment > 0;
    d.minimum = minimum.value_or(ascending ? 1 : -sequenceLimit);
    d.maximum = maximum.value_or(ascending ? sequenceLimit : -1);
    if (d.minimum >= d.maximum)
        throw OracleError(4004, u"MINVALUE must be less than MAXVALUE"_s);
    d.start = start.value_or(ascending ? d.minimum : d.maximum);
    if (d.start < d.minimum)
        throw OracleError(4006, u"START WITH cannot be less than MINVALUE"_s);
    if (d.start > d.maximum)
        throw OracleError(4008, u"START WITH cannot be more than MAXVALUE"_s);
    program.kind = Program::Kind::CreateSequence;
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
    const Tokens rewritten = sql::tokenize(program.sql.text, sql::QuestionMarks::Tokens);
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
    const Tokens rewritten = sql::tokenize(program.sql.text, sql::QuestionMarks::Tokens);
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
    std::optional<Token> terminator;  // the ';' right after the text, which a block's parser wants to see
    while (!t.empty() && (t.back().isOperator(u";") || t.back().isOperator(u"/"))) {
        terminator = t.back();
        t.pop_back();
    }
    if (t.empty())
        return {};

    sql::refuseEngineBypass(t);
    Program program;
    const Token& first = t.front();
    // One text is one statement (a block splits itself); SQLite would run the
    // first of several and drop the rest unseen.
    refuseStoredUnits(t);
    const bool block = first.isWord(u"BEGIN") || first.isWord(u"DECLARE");
    if (!block &&
        std::any_of(t.cbegin(), t.cend(), [](const Token& token) { return token.isOperator(u";"); }))
        throw OracleError(ora::CommandNotEnded, u"SQL command not properly ended"_s);
    if (block) {
        program.kind = Program::Kind::Block;
        if (terminator && terminator->isOperator(u";"))
            t.push_back(*terminator);
        program.block = plsql::parse(text, t, program.parameters);
        program.writes = program.block->writes;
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
    } else if (first.isWord(u"CREATE") && t.size() >= 3 && t[1].isWord(u"SEQUENCE")) {
        compileSequence(t, program);
    } else if (first.isWord(u"DROP") && t.size() >= 3 && t[1].isWord(u"SEQUENCE")) {
        size_t i = 2;
        program.name = dottedName(t, i);
        if (i != t.size())
            throw OracleError(ora::CommandNotEnded, u"SQL command not properly ended"_s);
        program.kind = Program::Kind::DropSequence;
    } else if (first.isWord(u"CREATE") && t.size() >= 5 && t[1].isWord(u"GLOBAL") && t[2].isWord(u"TEMPORARY") &&
               t[3].isWord(u"TABLE")) {
        compileSessionTable(t, program);
    } else if (!(first.isWord(u"CREATE") && compileIndex(t, program))) {
        program.kind = Program::Kind::Sql;
        program.sql = sql::rewrite(t);
    }

    fillSlots(program.sql, program.parameters);
    return program;
}

}  // namespace norva::engine
