#include "sql/ClauseChecks.h"

#include <QSet>

#include "norva/engine/Errors.h"
#include "sql/QuotedNames.h"
#include "sql/Rewriter.h"
#include "sql/TokenKit.h"

namespace norva::engine::sql {

using namespace Qt::StringLiterals;
using namespace kit;

namespace {

// --- window functions ---------------------------------------------------------

// The clause that holds position `k`: the nearest clause word before it in
// its own query block, seen through the parentheses of calls and groups.
QString clauseOf(const Tokens& t, const std::vector<int>& match, int k)
{
    static const QSet<QString> clauses = {u"SELECT"_s, u"WHERE"_s,  u"GROUP"_s,  u"HAVING"_s, u"ORDER"_s,
                                          u"ON"_s,     u"CONNECT"_s, u"START"_s, u"SET"_s,    u"VALUES"_s,
                                          u"FROM"_s,   u"PARTITION"_s};
    for (int i = k - 1; i >= 0; --i) {
        const Token& token = t[size_t(i)];
        if (token.isOperator(u")")) {
            i = match[size_t(i)];
            continue;
        }
        if (token.is(TokenKind::Word) && clauses.contains(token.text))
            return token.text;
    }
    return {};
}

void checkWindowFunctions(const Tokens& t, const std::vector<int>& match)
{
    static const QSet<QString> refused = {u"WHERE"_s, u"GROUP"_s, u"HAVING"_s, u"ON"_s,    u"CONNECT"_s,
                                          u"START"_s, u"SET"_s,   u"VALUES"_s, u"FROM"_s};
    for (int k = 1; k + 1 < int(t.size()); ++k) {
        if (!t[size_t(k)].isWord(u"OVER") || !t[size_t(k - 1)].isOperator(u")") || !t[size_t(k + 1)].isOperator(u"("))
            continue;
        const int open = match[size_t(k - 1)];
        if (open < 1 || !isName(t[size_t(open - 1)]))
            continue;
        if (refused.contains(clauseOf(t, match, open - 1)))
            throw OracleError(30483, u"window  functions are not allowed here"_s);
    }
}

// --- ORDER BY of a compound query ------------------------------------------------

// The names the first branch gives its columns; nullopt when one is '*'.
std::optional<QSet<QString>> firstBranchNames(const Tokens& t, const std::vector<int>& match, int begin, int end)
{
    int select = begin;
    while (select < end && t[size_t(select)].isOperator(u"("))
        ++select;  // a parenthesised first branch
    if (select >= end || !t[size_t(select)].isWord(u"SELECT"))
        return std::nullopt;
    int k = select + 1;
    if (k < end && (t[size_t(k)].isWord(u"DISTINCT") || t[size_t(k)].isWord(u"UNIQUE") || t[size_t(k)].isWord(u"ALL")))
        ++k;
    QSet<QString> names;
    int itemEnd = k;
    for (; itemEnd <= end; ++itemEnd) {
        const bool last = itemEnd == end || t[size_t(itemEnd)].isWord(u"FROM") || t[size_t(itemEnd)].isOperator(u")");
        if (!last && t[size_t(itemEnd)].isOperator(u"(")) {
            itemEnd = match[size_t(itemEnd)];
            continue;
        }
        if (!last && !t[size_t(itemEnd)].isOperator(u","))
            continue;
        if (itemEnd > k) {
            const Token& name = t[size_t(itemEnd - 1)];
            if (name.isOperator(u"*"))
                return std::nullopt;
            if (isName(name))
                names.insert(name.text);
        }
        if (last)
            break;
        k = itemEnd + 1;
    }
    return names;
}

void checkCompoundOrdering(const Tokens& t, const std::vector<int>& match)
{
    // Each level of parentheses (and the statement itself) may be one
    // compound query: its first token, its set operators, its ORDER BY.
    for (const auto [start, end] : levels(t, match)) {
        bool compound = false;
        int order = -1;
        int firstOperator = -1;
        for (int k = start; k < end; ++k) {
            if (t[size_t(k)].isOperator(u"(")) {
                k = match[size_t(k)];
                continue;
            }
            if (isSetOperator(t[size_t(k)])) {
                compound = true;
                if (firstOperator < 0)
                    firstOperator = k;
            }
            if (compound && t[size_t(k)].isWord(u"ORDER") && k + 1 < end && t[size_t(k + 1)].isWord(u"BY"))
                order = k + 2;
        }
        if (order < 0)
            continue;
        const auto names = firstBranchNames(t, match, start, firstOperator);
        if (!names)
            continue;
        int itemStart = order;
        for (int k = order; k <= end; ++k) {
            if (k < end && t[size_t(k)].isOperator(u"(")) {
                k = match[size_t(k)];
                continue;
            }
            if (k < end && !t[size_t(k)].isOperator(u","))
                continue;
            const Token& first = t[size_t(itemStart)];
            const bool bareName = itemStart < k && isName(first) &&
                                  (itemStart + 1 == k || !t[size_t(itemStart + 1)].isOperator(u".")) &&
                                  !(itemStart + 1 < k && t[size_t(itemStart + 1)].isOperator(u"("));
            if (bareName && !names->contains(first.text))
                throw OracleError(ora::InvalidIdentifier, u"\"%1\": invalid identifier"_s.arg(first.text));
            itemStart = k + 1;
        }
    }
}

}  // namespace

void checkClauses(const Tokens& tokens)
{
    const auto match = matchParentheses(tokens);
    checkWindowFunctions(tokens, match);
    checkCompoundOrdering(tokens, match);
}

}  // namespace norva::engine::sql
