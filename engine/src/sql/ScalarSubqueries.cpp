/*
 * Marks each subquery that stands where a single value is expected so that it goes through
 * ORA_SINGLE_ROW. rewriteScalarSubqueries walks the tokens from the end and finds each '(' that
 * opens a SELECT or WITH. Contexts then reads the tokens before it to decide whether the
 * parenthesis holds a value rather than rows. A query that oneRowAtMost proves yields one row at
 * most is left alone. A plain block gets ORA_SINGLE_ROW around its first column's expression, and
 * any other query is read through an outer query that passes its first column, named NORVA$ITEM,
 * to ORA_SINGLE_ROW.
 */
#include "sql/ScalarSubqueries.h"

#include <QSet>

#include "sql/Rewriter.h"
#include "sql/Subqueries.h"
#include "sql/TokenKit.h"

namespace norva::engine::sql {

using namespace Qt::StringLiterals;
using namespace kit;

namespace {

bool opensQuery(const Tokens& t, int k)
{
    // True only for a '(' directly followed by SELECT or WITH; the bound check also covers a '('
    // that is the last token.
    return k + 1 < int(t.size()) && t[size_t(k)].isOperator(u"(") &&
           (t[size_t(k + 1)].isWord(u"SELECT") || t[size_t(k + 1)].isWord(u"WITH"));
}

// '=' is in this set, but holdsValue tests it first, so that a multi-column assignment can be told
// apart from a comparison.
bool isOperatorBefore(const Token& t)
{
    static const QSet<QString> operators = {u"="_s, u"<>"_s, u"!="_s, u"<"_s, u"<="_s, u">"_s,
                                            u">="_s, u"+"_s,  u"-"_s,  u"*"_s, u"/"_s,  u"||"_s};
    return t.is(TokenKind::Operator) && operators.contains(t.text);
}

// Words after which a value is expected.
bool expectsValue(const Token& t)
{
    static const QSet<QString> words = {u"SELECT"_s, u"DISTINCT"_s, u"UNIQUE"_s, u"WHERE"_s,   u"AND"_s,
                                        u"OR"_s,     u"NOT"_s,      u"WHEN"_s,   u"THEN"_s,    u"ELSE"_s,
                                        u"HAVING"_s, u"ON"_s,       u"BETWEEN"_s, u"LIKE"_s,   u"BY"_s,
                                        u"RETURN"_s, u"CASE"_s,     u"IS"_s};
    return t.is(TokenKind::Word) && words.contains(t.text);
}

class Contexts {
public:
    Contexts(const Tokens& t, const std::vector<int>& match) : t_(t), match_(match) {}

    // Whether the parenthesis at `open` holds a value rather than rows.
    bool holdsValue(int open) const
    {
        // A '(' at the very start has nothing before it that could make it a value.
        if (open == 0)
            return false;
        const Token& before = t_[size_t(open - 1)];
        if (before.isOperator(u"=")) {
            // "SET (a, b) = (SELECT x, y ...)" assigns several columns.
            return !(open >= 2 && t_[size_t(open - 2)].isOperator(u")"));
        }
        if (isOperatorBefore(before) || expectsValue(before))
            return true;
        // In "SELECT a, (SELECT ...) FROM t" the comma leads back to SELECT, so the subquery is a
        // value. In "FROM t, (SELECT ...)" it leads back to FROM, so it is a row source.
        if (before.isOperator(u","))
            return listOfValues(open - 1);
        // A doubled '(' takes its meaning from the outer one: in "NVL((SELECT ...), 0)" the outer
        // '(' follows the name NVL.
        if (before.isOperator(u"("))
            return insideValues(open - 1);
        return false;
    }

private:
    // The '(' at `open` encloses values: a call's arguments, a VALUES row, an
    // IN list, a parenthesised expression.
    bool insideValues(int open) const
    {
        if (open == 0)
            return false;
        const Token& before = t_[size_t(open - 1)];
        // Falls back to holdsValue on the outer '(', so nested parentheses are resolved outward
        // until a name, VALUES, IN, an operator or a value-expecting word decides.
        return isName(before) || before.isWord(u"VALUES") || before.isWord(u"IN") || holdsValue(open);
    }

    // The ',' at `comma` separates values: in a select list, a GROUP BY or
    // ORDER BY, an assignment list or inside a '(' of values; not items of a
    // FROM clause.
    bool listOfValues(int comma) const
    {
        for (int k = comma - 1; k >= 0; --k) {
            const Token& token = t_[size_t(k)];
            // A closed group before the comma is skipped whole, so its commas and keywords do not
            // decide, and the first unmatched '(' reached is the one enclosing the comma.
            if (token.isOperator(u")")) {
                k = match_[size_t(k)];
                continue;
            }
            if (token.isOperator(u"("))
                return insideValues(k);
            if (token.isWord(u"FROM") || token.isWord(u"JOIN") || token.isWord(u"INTO") || token.isWord(u"USING"))
                return false;
            if (token.isWord(u"SELECT") || token.isWord(u"BY") || token.isWord(u"SET") || token.isWord(u"VALUES"))
                return true;
        }
        return false;
    }

    // Both references are borrowed, so a Contexts must not outlive the tokens and matches it was
    // built from; rewriteScalarSubqueries makes a new one for each candidate.
    const Tokens& t_;
    const std::vector<int>& match_;
};

// A query of one block that neither groups, sorts nor numbers its rows
// takes the check as an aggregate of its own column; any other is read
// through a subquery.
bool plainBlock(const Tokens& q)
{
    if (q.empty() || !q.front().isWord(u"SELECT"))
        return false;
    const auto match = matchParentheses(q);
    // Parenthesised parts are skipped, so words inside a nested subquery or call do not disqualify
    // the block; only its own top level counts.
    for (int k = 1; k < int(q.size()); ++k) {
        const Token& token = q[size_t(k)];
        if (token.isOperator(u"(")) {
            k = match[size_t(k)];
            continue;
        }
        if (token.isWord(u"UNION") || token.isWord(u"INTERSECT") || token.isWord(u"EXCEPT") ||
            token.isWord(u"MINUS") || token.isWord(u"GROUP") || token.isWord(u"HAVING") || token.isWord(u"ORDER") ||
            token.isWord(u"DISTINCT") || token.isWord(u"UNIQUE") || token.isWord(u"OVER") || token.isWord(u"ROWNUM"))
            return false;
    }
    return true;
}

// Whether the query (the tokens inside its parentheses) returns one row at
// most whatever the data: an aggregate without GROUP BY, DUAL, ROWNUM = 1.
bool oneRowAtMost(const Tokens& q)
{
    const auto match = matchParentheses(q);
    if (q.empty() || !q.front().isWord(u"SELECT"))
        return false;
    bool aggregate = false;
    bool fromDual = false;
    bool firstRowOnly = false;
    static const QSet<QString> aggregates = {u"COUNT"_s, u"SUM"_s, u"AVG"_s, u"MIN"_s, u"MAX"_s, u"LISTAGG"_s};
    // Aggregates count only before the block's FROM. One nested in another call, as in NVL(MAX(x),
    // 0), is skipped along with that call's parentheses.
    bool inSelectList = true;
    for (int k = 1; k < int(q.size()); ++k) {
        const Token& token = q[size_t(k)];
        if (token.isOperator(u"(")) {
            k = match[size_t(k)];
            continue;
        }
        if (token.isWord(u"UNION") || token.isWord(u"INTERSECT") || token.isWord(u"EXCEPT") || token.isWord(u"MINUS") ||
            (token.isWord(u"GROUP") && k + 1 < int(q.size()) && q[size_t(k + 1)].isWord(u"BY")))
            return false;
        if (token.isWord(u"FROM")) {
            inSelectList = false;
            // q holds only the tokens inside the parentheses, so FROM DUAL counts only as the last
            // two tokens or when WHERE follows directly.
            fromDual = k + 2 == int(q.size()) || (k + 2 < int(q.size()) && q[size_t(k + 2)].isWord(u"WHERE"));
            fromDual = fromDual && k + 1 < int(q.size()) && q[size_t(k + 1)].isWord(u"DUAL");
        }
        if (inSelectList && token.is(TokenKind::Word) && aggregates.contains(token.text) && k + 1 < int(q.size()) &&
            q[size_t(k + 1)].isOperator(u"(")) {
            const int close = match[size_t(k + 1)];
            // An aggregate followed by OVER is a window function and does not make the query one
            // row.
            aggregate = aggregate || !(close + 1 < int(q.size()) && q[size_t(close + 1)].isWord(u"OVER"));
        }
        // Only the literal forms ROWNUM = 1, ROWNUM <= 1 and ROWNUM < 2, with ROWNUM on the left,
        // are recognised here; any other bound goes on to the wrapping below.
        if (token.isWord(u"ROWNUM") && k + 2 < int(q.size()) && q[size_t(k + 2)].is(TokenKind::Number) &&
            ((q[size_t(k + 1)].isOperator(u"=") && q[size_t(k + 2)].text == u"1") ||
             (q[size_t(k + 1)].isOperator(u"<=") && q[size_t(k + 2)].text == u"1") ||
             (q[size_t(k + 1)].isOperator(u"<") && q[size_t(k + 2)].text == u"2")))
            firstRowOnly = true;
    }
    return aggregate || fromDual || firstRowOnly;
}

}  // namespace

void rewriteScalarSubqueries(Tokens& t)
{
    // From the end, so that the positions before a rewritten subquery stay.
    for (int open = int(t.size()) - 2; open >= 0; --open) {
        if (!opensQuery(t, open))
            continue;
        // Rebuilt on each candidate because the insertions of earlier iterations, at later
        // positions, shifted every index after them.
        const auto match = matchParentheses(t);
        if (!Contexts(t, match).holdsValue(open))
            continue;
        const int close = match[size_t(open)];
        Tokens query(t.begin() + open + 1, t.begin() + close);
        if (oneRowAtMost(query))
            continue;
        if (plainBlock(query)) {
            const auto column = firstColumn(query);
            if (!column)
                continue;
            // The column's positions are relative to query, which starts just after the '(' at
            // open.
            const int offset = open + 1;
            // The ')' goes in first, at the later position, so that inserting "ORA_SINGLE_ROW ("
            // before the expression does not move where the ')' belongs. With begin 1 and
            // expressionEnd 4, "SELECT a + 1 FROM t" becomes "SELECT ORA_SINGLE_ROW(a + 1) FROM
            // t".
            t.insert(t.begin() + offset + column->expressionEnd, {TokenKind::Operator, u")"_s, 0});
            t.insert(t.begin() + offset + column->begin,
                     {{TokenKind::Word, u"ORA_SINGLE_ROW"_s, 0}, {TokenKind::Operator, u"("_s, 0}});
            continue;
        }
        // When the first column cannot be given the name NORVA$ITEM, the subquery is left as it
        // is.
        if (!nameFirstColumn(query, u"NORVA$ITEM"_s))
            continue;
        // The new outer '(' keeps the original '(' offset, while the added tokens carry offset 0.
        Tokens single{{TokenKind::Operator, u"("_s, t[size_t(open)].offset},
                      {TokenKind::Word, u"SELECT"_s, 0},
                      {TokenKind::Word, u"ORA_SINGLE_ROW"_s, 0},
                      {TokenKind::Operator, u"("_s, 0},
                      {TokenKind::QuotedIdentifier, u"NORVA$ITEM"_s, 0},
                      {TokenKind::Operator, u")"_s, 0},
                      {TokenKind::Word, u"FROM"_s, 0},
                      {TokenKind::Operator, u"("_s, 0}};
        single.insert(single.end(), query.begin(), query.end());
        single.insert(single.end(), {{TokenKind::Operator, u")"_s, 0}, {TokenKind::Operator, u")"_s, 0}});
        t.erase(t.begin() + open, t.begin() + close + 1);
        t.insert(t.begin() + open, single.begin(), single.end());
    }
}

}  // namespace norva::engine::sql
