#include "sql/EngineGuards.h"

#include "norva/engine/Errors.h"

namespace norva::engine::sql {

using namespace Qt::StringLiterals;

namespace {

constexpr int insufficientPrivileges = 1031;

bool isEnginesTrigger(const Token& name)
{
    return (name.is(TokenKind::Word) || name.is(TokenKind::QuotedIdentifier)) &&
           name.text.toUpper().startsWith(u"NORVA$COLUMNS_"_s);
}

}  // namespace

void refuseEngineBypass(const Tokens& t)
{
    if (t.empty())
        return;
    if (t[0].isWord(u"PRAGMA"))
        throw OracleError(ora::InvalidSql, u"invalid SQL statement"_s);
    // DROP TRIGGER [IF EXISTS] [schema.]name
    if (t.size() < 3 || !t[0].isWord(u"DROP") || !t[1].isWord(u"TRIGGER"))
        return;
    size_t k = 2;
    if (k + 1 < t.size() && t[k].isWord(u"IF") && t[k + 1].isWord(u"EXISTS"))
        k += 2;
    if (k + 2 < t.size() && t[k + 1].isOperator(u"."))
        k += 2;
    if (k < t.size() && isEnginesTrigger(t[k]))
        throw OracleError(insufficientPrivileges, u"insufficient privileges"_s);
}

}  // namespace norva::engine::sql
