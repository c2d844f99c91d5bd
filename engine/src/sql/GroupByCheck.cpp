#include "sql/GroupByCheck.h"

#include <QSet>

#include "norva/engine/Errors.h"
#include "norva/engine/Routines.h"
#include "sql/Rewriter.h"
#include "sql/TokenKit.h"

namespace norva::engine::sql {

using namespace Qt::StringLiterals;
using kit::Range;
using kit::splitAtCommas;

namespace {

bool isName(const Token& t)
{
    return (t.is(TokenKind::Word) && !isReservedWord(t)) || t.is(TokenKind::QuotedIdentifier);
}

bool isAggregate(const Token& t)
{
    static const QSet<QString> names = {u"COUNT"_s,  u"SUM"_s,    u"AVG"_s,      u"MIN"_s,    u"MAX"_s,
                                        u"LISTAGG"_s, u"STDDEV"_s, u"VARIANCE"_s, u"MEDIAN"_s};
    return t.is(TokenKind::Word) && names.contains(t.text);
}

// Words that read as names but are none of the query's columns.
bool isPseudoColumn(const Token& t)
{
    static const QSet<QString> words = {u"SYSDATE"_s, u"USER"_s,    u"ROWNUM"_s,   u"LEVEL"_s,  u"DUAL"_s,
                                        u"LEADING"_s, u"TRAILING"_s, u"BOTH"_s,    u"YEAR"_s,   u"MONTH"_s,
                                        u"DAY"_s,     u"HOUR"_s,    u"MINUTE"_s,   u"SECOND"_s, u"SYSTIMESTAMP"_s,
                                        u"CURRENT_DATE"_s};
    return t.is(TokenKind::Word) && words.contains(t.text);
}

bool endsBlock(const Token& t)
{
    return t.isOperator(u")") || t.isOperator(u";") || t.isWord(u"UNION") || t.isWord(u"MINUS") ||
           t.isWord(u"EXCEPT") || t.isWord(u"INTERSECT");
}

constexpr int notGroupBy = 979;
constexpr int notSingleGroup = 937;

// Whether the select list [begin, end) holds an aggregate of its own block
// (not an analytic call, not one inside a scalar subquery).
bool aggregates(const Tokens& t, const std::vector<int>& match, int begin, int end)
{
    for (int k = begin; k < end; ++k) {
        if (t[size_t(k)].isOperator(u"(") && k + 1 < end && t[size_t(k + 1)].isWord(u"SELECT")) {
            k = match[size_t(k)];
            continue;
        }
        if (!isAggregate(t[size_t(k)]) || k + 1 >= end || !t[size_t(k + 1)].isOperator(u"("))
            continue;
        const int close = match[size_t(k + 1)];
        if (close + 1 < int(t.size()) && t[size_t(close + 1)].isWord(u"OVER"))
            continue;
        return true;
    }
    return false;
}

// The item without its alias ("expr AS x", "expr x").
Range withoutAlias(const Tokens& t, Range item)
{
    if (item.end - item.begin < 2 || !isName(t[size_t(item.end - 1)]))
        return item;
    const Token& before = t[size_t(item.end - 2)];
    if (before.isWord(u"AS"))
        return {item.begin, item.end - 2};
    const bool endsExpression = isName(before) || before.isOperator(u")") || before.is(TokenKind::String) ||
                                before.is(TokenKind::Number) || before.isWord(u"END") || before.isWord(u"NULL");
    return endsExpression ? Range{item.begin, item.end - 1} : item;
}

QString textOf(const Tokens& t, Range r)
{
    return render(Tokens(t.begin() + r.begin, t.begin() + r.end), true);
}

struct Grouping {
    QSet<QString> expressions;  // each GROUP BY expression's text
    QSet<QString> columns;      // "T.COL" and "COL" for each grouped column
};

bool isGrouped(const Grouping& g, const QString& chain)
{
    return g.columns.contains(chain) || g.columns.contains(chain.section(u'.', -1));
}

// Every column that the select item shows outside an aggregate is grouped;
// else the query fails with `code`.
void checkItem(const Tokens& t, const std::vector<int>& match, Range item, const Grouping& g, int code)
{
    const Range expression = withoutAlias(t, item);
    if (expression.end <= expression.begin || g.expressions.contains(textOf(t, expression)))
        return;
    for (int k = expression.begin; k < expression.end; ++k) {
        const Token& token = t[size_t(k)];
        if (token.isOperator(u"(")) {
            if (k + 1 < expression.end && t[size_t(k + 1)].isWord(u"SELECT"))
                k = match[size_t(k)];  // a scalar subquery has columns of its own
            continue;
        }
        if (!isName(token) || (k > 0 && t[size_t(k - 1)].isWord(u"AS")) || isPseudoColumn(token))
            continue;
        if (k + 1 < expression.end && t[size_t(k + 1)].is(TokenKind::String))
            continue;  // DATE '...' and the like
        int end = k + 1;
        while (end + 1 < expression.end && t[size_t(end)].isOperator(u".") && isName(t[size_t(end + 1)]))
            end += 2;
        if (end < expression.end && t[size_t(end)].isOperator(u"(")) {
            const int close = match[size_t(end)];
            const bool analytic = close + 1 < expression.end && t[size_t(close + 1)].isWord(u"OVER");
            if (isAggregate(token) || analytic)
                k = analytic ? match[size_t(close + 2)] : close;
            continue;  // a function's arguments are looked at on their own
        }
        if (Routines::isSchema(token.text) && end > k + 1) {
            k = end - 1;  // a package function without arguments
            continue;
        }
        const QString chain = textOf(t, {k, end});
        if (!isGrouped(g, chain)) {
            throw code == notSingleGroup ? OracleError(code, u"not a single-group group function"_s)
                                         : OracleError(code, u"not a GROUP BY expression"_s);
        }
        k = end - 1;
    }
}

}  // namespace

void checkGroupedColumns(const Tokens& t)
{
    std::vector<int> match;
    for (int s = 0; s < int(t.size()); ++s) {
        if (!t[size_t(s)].isWord(u"SELECT"))
            continue;
        if (match.empty())
            match = matchParentheses(t);
        int from = -1, group = -1;
        for (int k = s + 1; k < int(t.size()); ++k) {
            const Token& token = t[size_t(k)];
            if (token.isOperator(u"(")) {
                k = match[size_t(k)];
                continue;
            }
            if (endsBlock(token))
                break;
            if (token.isWord(u"FROM") && from < 0)
                from = k;
            if (token.isWord(u"GROUP") && k + 1 < int(t.size()) && t[size_t(k + 1)].isWord(u"BY"))
                group = k + 2;
        }
        if (from < 0)
            continue;
        int first = s + 1;
        if (first < from && (t[size_t(first)].isWord(u"DISTINCT") || t[size_t(first)].isWord(u"UNIQUE") ||
                             t[size_t(first)].isWord(u"ALL")))
            ++first;
        if (group < 0) {
            // Aggregates without GROUP BY make the whole query one group.
            if (aggregates(t, match, first, from)) {
                for (const Range& item : splitAtCommas(t, match, first, from))
                    checkItem(t, match, item, Grouping{}, notSingleGroup);
            }
            continue;
        }
        int groupEnd = group;
        while (groupEnd < int(t.size()) && !endsBlock(t[size_t(groupEnd)]) && !t[size_t(groupEnd)].isWord(u"HAVING") &&
               !t[size_t(groupEnd)].isWord(u"ORDER"))
            groupEnd = t[size_t(groupEnd)].isOperator(u"(") ? match[size_t(groupEnd)] + 1 : groupEnd + 1;
        Grouping g;
        for (const Range& r : splitAtCommas(t, match, group, groupEnd)) {
            const QString text = textOf(t, r);
            g.expressions.insert(text);
            if (r.end > r.begin && isName(t[size_t(r.end - 1)]) && !text.contains(u'(')) {
                g.columns.insert(text);
                g.columns.insert(text.section(u'.', -1));
            }
        }
        for (const Range& item : splitAtCommas(t, match, first, from))
            checkItem(t, match, item, g, notGroupBy);
    }
}

}  // namespace norva::engine::sql
