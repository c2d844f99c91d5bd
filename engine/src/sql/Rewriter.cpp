/*
 * Turns the tokens of an Oracle-dialect statement into SQLite text, plus the names of its bind
 * parameters and what updatedRows reports. rewrite() first rejects unbalanced parentheses and
 * upper-cases every word, runs the checks, then runs the rewriting passes in a fixed order, and
 * finally numbers placeholders and renders. Passes edit the shared token vector in place or
 * rebuild it. Each pass that needs parenthesis pairs gets them from matchParentheses on the tokens
 * as they stand, because earlier inserts shift every index. The identifier, literal and
 * reserved-word tests here are shared by the alias, concatenation and rendering code.
 */
#include "sql/Rewriter.h"

#include <QSet>
#include <algorithm>
#include <optional>

#include "norva/engine/Errors.h"
#include "norva/engine/Routines.h"
#include "sql/Arithmetic.h"
#include "sql/ClauseChecks.h"
#include "sql/Comparison.h"
#include "sql/DateLiterals.h"
#include "sql/GroupByCheck.h"
#include "sql/OracleForms.h"
#include "sql/Quantified.h"
#include "sql/QuotedNames.h"
#include "sql/ResultTypes.h"
#include "sql/Rownum.h"
#include "sql/ScalarSubqueries.h"
#include "sql/UpdatedRows.h"

namespace norva::engine::sql {

using namespace Qt::StringLiterals;

namespace {

// Builds synthetic tokens; the offset defaults to 0 when an inserted token has no source position
// of its own.
Token word(const QString& text, int offset = 0)
{
    return {TokenKind::Word, text, offset};
}

Token op(const QString& text, int offset = 0)
{
    return {TokenKind::Operator, text, offset};
}

Token quotedIdentifier(const QString& text, int offset = 0)
{
    return {TokenKind::QuotedIdentifier, text, offset};
}

// A quoted identifier always counts, while a word counts only when isReservedWord rejects it.
bool isIdentifier(const Token& t)
{
    return (t.is(TokenKind::Word) && !isReservedWord(t)) || t.is(TokenKind::QuotedIdentifier);
}

// NULL counts as a literal beside strings, numbers and placeholders, so it can stand as an operand
// or end a primary.
bool isLiteral(const Token& t)
{
    return t.is(TokenKind::String) || t.is(TokenKind::Number) || t.is(TokenKind::Placeholder) || t.isWord(u"NULL");
}

// Bounds-checked probes: any index outside the vector, including -1, gives false, so callers can
// look at neighbours without checking first.
bool at(const Tokens& t, int i, QStringView upperWord)
{
    return i >= 0 && i < int(t.size()) && t[i].isWord(upperWord);
}

bool atOperator(const Tokens& t, int i, QStringView text)
{
    return i >= 0 && i < int(t.size()) && t[i].isOperator(text);
}

// FROM and INTO are not in this set; the select-list scan tests them separately, since they also
// end a list.
bool endsClause(const Token& t)
{
    static const QSet<QString> words = {u"UNION"_s, u"INTERSECT"_s, u"EXCEPT"_s, u"MINUS"_s, u"ORDER"_s,
                                        u"ROWS"_s,  u"RANGE"_s,     u"FOR"_s,    u"LIMIT"_s, u"GROUP"_s,
                                        u"HAVING"_s};
    return (t.is(TokenKind::Word) && words.contains(t.text.toUpper())) || t.isOperator(u";");
}

// --- select-list headings -------------------------------------------------

// Oracle names an unaliased computed column after its text; SQLite would name
// it after the rewritten text, so every such column gets an explicit alias.
// Headings are pieces of one rendering of the statement as written and the
// aliases go in at once, so that a heading never holds the quoted headings of
// the subqueries inside it (which grew exponentially with their nesting), and
// nested items cost no rendering each.
void aliasComputedColumns(Tokens& t)
{
    // Each SELECT, nested ones included, has its list split on top-level commas; the pairs are
    // half-open token ranges.
    const auto match = matchParentheses(t);
    std::vector<std::pair<int, int>> computed;  // the items' first and end tokens
    for (int i = 0; i < int(t.size()); ++i) {
        if (!t[i].isWord(u"SELECT"))
            continue;
        int j = i + 1;
        // One set quantifier is skipped so that it is not taken as part of the first item.
        if (at(t, j, u"DISTINCT") || at(t, j, u"ALL") || at(t, j, u"UNIQUE"))
            ++j;
        std::vector<std::pair<int, int>> items;
        int itemStart = j;
        for (; j < int(t.size()); ++j) {
            // Jumping to the matching ')' keeps commas inside calls and subqueries from splitting
            // an item; the loop increment then steps past it.
            if (t[j].isOperator(u"(")) {
                j = match[j];
                continue;
            }
            // A bare ')' here closes the subquery that this SELECT sits in.
            if (t[j].isOperator(u")") || t[j].isWord(u"FROM") || t[j].isWord(u"INTO") || endsClause(t[j]))
                break;
            if (t[j].isOperator(u",")) {
                items.emplace_back(itemStart, j);
                itemStart = j + 1;
            }
        }
        // The last item ends wherever the scan stopped: at a clause word, at the closing
        // parenthesis or at the end of the tokens.
        items.emplace_back(itemStart, j);
        for (const auto& [a, b] : items) {
            const int n = b - a;
            if (n <= 0)
                continue;
            const Token& last = t[b - 1];
            if (last.isOperator(u"*"))
                continue;
            const bool lastIsName = isIdentifier(last);
            // A trailing name counts as an alias when the token before it is not an operator, or
            // is ')'; for example A + B TOTAL, or COUNT(*) N.
            if (lastIsName && n >= 2) {
                const Token& before = t[b - 2];
                if (!before.is(TokenKind::Operator) || before.isOperator(u")"))
                    continue;  // already aliased
            }
            // A plain column alternates name and dot, starting and ending with a name, as in T.COL
            // or S.T.COL, and keeps its own heading.
            bool plainColumn = lastIsName;
            for (int k = a; k < b && plainColumn; ++k)
                plainColumn = ((k - a) % 2 == 0) ? (t[k].is(TokenKind::Word) || t[k].is(TokenKind::QuotedIdentifier))
                                                 : t[k].isOperator(u".");
            // After this test and the next, the only one-token items that still get an alias are
            // NULL, placeholders and reserved words.
            if (plainColumn || (n == 1 && !isLiteral(t[a]) && !t[a].is(TokenKind::Word)))
                continue;
            if (n == 1 && (t[a].is(TokenKind::Number) || t[a].is(TokenKind::String)))
                continue;
            computed.emplace_back(a, b);
        }
    }
    if (computed.empty())
        return;
    // One compact rendering of the whole statement. spans[k] is token k's character range in it,
    // so an item's heading is the slice from its first token's start to its last token's end. For
    // SELECT a + 1 FROM t the rendering is SELECT A+1 FROM T, and AS "A+1" goes in before FROM.
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    const QString text = render(t, true, &spans);
    std::vector<std::pair<int, QString>> aliases;  // goes in before the token at first
    aliases.reserve(computed.size());
    for (const auto& [a, b] : computed)
        aliases.emplace_back(b, text.sliced(spans[a].first, spans[b - 1].second - spans[a].first));
    // Items were collected in SELECT order, but a nested list can end before the outer one does,
    // so inserts are sorted by position; the stable sort keeps collection order for equal
    // positions.
    std::stable_sort(aliases.begin(), aliases.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    Tokens aliased;
    aliased.reserve(t.size() + 2 * aliases.size());
    auto next = aliases.begin();
    // The bound is inclusive so that an item ending at the last token still gets its alias
    // appended.
    for (int i = 0; i <= int(t.size()); ++i) {
        for (; next != aliases.end() && next->first == i; ++next) {
            aliased.push_back(word(u"AS"_s));
            aliased.push_back(quotedIdentifier(next->second));
        }
        if (i < int(t.size()))
            aliased.push_back(std::move(t[i]));
    }
    t = std::move(aliased);
}

// --- names, literals and small forms --------------------------------------

void rewriteNames(Tokens& t)
{
    // Edits happen in place while scanning. After an erase or insert, the loop goes on from the
    // next index, which now holds whatever shifted there.
    for (int i = 0; i < int(t.size()); ++i) {
        Token& tok = t[i];
        const bool afterDot = i > 0 && t[i - 1].isOperator(u".");
        // An empty string literal becomes the word NULL.
        if (tok.is(TokenKind::String) && tok.text.isEmpty()) {
            tok = word(u"NULL"_s, tok.offset);
            continue;
        }
        // Words after a dot are member or column parts and are left alone.
        if (!tok.is(TokenKind::Word) || afterDot)
            continue;
        // rewrite upper-cased words before this pass, so plain comparisons against upper-case text
        // suffice.
        const QString upper = tok.text;
        const bool callFollows = atOperator(t, i + 1, u"(");
        // DATE 'text' keeps only the string, rewritten into storedDateOfLiteral's form; the ++i
        // then skips that string.
        if (upper == u"DATE" && i + 1 < int(t.size()) && t[i + 1].is(TokenKind::String)) {
            t[i + 1].text = storedDateOfLiteral(t[i + 1].text);
            t.erase(t.begin() + i);
            continue;
        }
        // SYSDATE and USER without an argument list get an empty one, turning them into calls.
        if ((upper == u"SYSDATE" || upper == u"USER") && !callFollows) {
            t.insert(t.begin() + i + 1, {op(u"("_s), op(u")"_s)});
            continue;
        }
        if (upper == u"MINUS") {
            tok.text = u"EXCEPT"_s;
            continue;
        }
        // Only a name that Routines reports as a schema, followed by a dot and at least one more
        // token, is folded.
        if (!Routines::isSchema(upper) || !atOperator(t, i + 1, u".") || i + 2 >= int(t.size()))
            continue;
        // Gives a word's or quoted identifier's text; anything else, or an index past the end,
        // gives empty.
        auto part = [&](int k) -> QString {
            if (k >= int(t.size()))
                return {};
            if (t[k].is(TokenKind::Word))
                return t[k].text;
            if (t[k].is(TokenKind::QuotedIdentifier))
                return t[k].text;
            return {};
        };
        const QString second = part(i + 2);
        if (second.isEmpty())
            continue;
        const QString third = atOperator(t, i + 3, u".") ? part(i + 4) : QString();
        const QString twoParts = upper + u'.' + second;
        const QString threeParts = third.isEmpty() ? QString() : twoParts + u'.' + third;
        int consumed = 0;
        QString routineName;
        // The three-part name is tried first. If S.P.F is a routine, the five tokens S . P . F
        // become the single quoted identifier "S.P.F", and () is added when no argument list
        // follows, so the routine is called.
        if (!threeParts.isEmpty() && Routines::find(threeParts)) {
            routineName = threeParts;
            consumed = 5;
        } else if (Routines::find(twoParts)) {
            routineName = twoParts;
            consumed = 3;
        }
        if (consumed) {
            const int offset = tok.offset;
            t.erase(t.begin() + i, t.begin() + i + consumed);
            t.insert(t.begin() + i, quotedIdentifier(routineName, offset));
            if (!atOperator(t, i + 1, u"("))
                t.insert(t.begin() + i + 1, {op(u"("_s), op(u")"_s)});
        } else {
            const int offset = tok.offset;
            t.erase(t.begin() + i, t.begin() + i + 3);
            t.insert(t.begin() + i, quotedIdentifier(twoParts, offset));
        }
    }
    // DELETE without FROM, as in DELETE t, gets FROM put in after DELETE.
    if (!t.empty() && t[0].isWord(u"DELETE") && !at(t, 1, u"FROM"))
        t.insert(t.begin() + 1, word(u"FROM"_s));
    // The ^= spelling of not-equal becomes <>.
    for (Token& tok : t) {
        if (tok.isOperator(u"^="))
            tok.text = u"<>"_s;
    }
}

// --- || ----------------------------------------------------------------------

int matchingCaseBackward(const Tokens& t, int endIndex)
{
    // Walks left counting ENDs; the CASE that brings the count back to zero pairs with the END at
    // endIndex. Gives -1 when there is none.
    int depth = 0;
    for (int k = endIndex; k >= 0; --k) {
        if (t[k].isWord(u"END"))
            ++depth;
        else if (t[k].isWord(u"CASE") && --depth == 0)
            return k;
    }
    return -1;
}

int matchingEndForward(const Tokens& t, int caseIndex)
{
    int depth = 0;
    for (int k = caseIndex; k < int(t.size()); ++k) {
        if (t[k].isWord(u"CASE"))
            ++depth;
        else if (t[k].isWord(u"END") && --depth == 0)
            return k;
    }
    return -1;
}

// Tokens that can close an operand, used to tell a binary + or - from a unary sign.
bool endsPrimary(const Token& t)
{
    return t.isOperator(u")") || isIdentifier(t) || isLiteral(t) || t.isWord(u"END");
}

// For each token that ends a || chain already rewritten, the chain's first
// token (the chain is one primary, its ORA_CONCAT call); -1 elsewhere.
using ChainStarts = std::vector<int>;

// Index of the first token of the primary expression that ends at `last`, or
// -1 when none ends there.
int primaryStartBackward(const Tokens& t, const std::vector<int>& match, const ChainStarts& chains, int last)
{
    if (last < 0)
        return -1;
    // A concatenation chain already rewritten is one primary, so an enclosing || or arithmetic
    // operand reaches back to the chain's start.
    if (chains[last] >= 0)
        return chains[last];
    int j = last;
    if (t[j].isOperator(u")")) {
        j = match[j];
        // With OVER before '(' the parentheses hold a window clause, and the primary is the call
        // ending just before OVER; an identifier right before '(' is the called function's name.
        if (j > 0 && t[j - 1].isWord(u"OVER"))
            return primaryStartBackward(t, match, chains, j - 2);
        if (j > 0 && isIdentifier(t[j - 1]))
            --j;
    } else if (t[j].isWord(u"END")) {
        j = matchingCaseBackward(t, j);
        if (j < 0)
            return -1;
    } else if (!isIdentifier(t[j]) && !isLiteral(t[j])) {
        return -1;
    }
    // Extends back over qualifiers, so S.T.COL or S.PKG.FN(...) starts at its first part.
    while (j >= 2 && t[j - 1].isOperator(u".") && (isIdentifier(t[j - 2])))
        j -= 2;
    return j;
}

int leftOperandStart(const Tokens& t, const std::vector<int>& match, const ChainStarts& chains, int concatIndex)
{
    // The left operand reaches back across any run of * / + - between primaries, so in A + B || C
    // the concatenated value is A + B.
    int j = primaryStartBackward(t, match, chains, concatIndex - 1);
    if (j < 0)
        return -1;
    while (j >= 1) {
        const Token& o = t[j - 1];
        const bool arithmetic = o.isOperator(u"*") || o.isOperator(u"/") || o.isOperator(u"+") || o.isOperator(u"-");
        if (!arithmetic)
            break;
        if (j >= 2 && endsPrimary(t[j - 2])) {
            const int start = primaryStartBackward(t, match, chains, j - 2);
            if (start < 0)
                break;
            j = start;
        } else {
            // An operator with no primary before it is a sign and belongs to the operand, so - A
            // || B starts at the minus; a * or / there just stops the walk.
            if (o.isOperator(u"+") || o.isOperator(u"-"))
                --j;  // unary sign
            break;
        }
    }
    return j;
}

// One past the last token of the primary expression starting at `first`.
int primaryEndForward(const Tokens& t, const std::vector<int>& match, int first)
{
    // Accepts an optional sign, then a parenthesised group, CASE ... END, a dotted name (possibly
    // ending in .*) with an optional call and OVER window, or one literal; gives -1 when none
    // starts at first.
    const int n = int(t.size());
    int k = first;
    if (k >= n)
        return -1;
    if (t[k].isOperator(u"+") || t[k].isOperator(u"-"))
        ++k;
    if (k >= n)
        return -1;
    if (t[k].isOperator(u"(")) {
        k = match[k] + 1;
    } else if (t[k].isWord(u"CASE")) {
        const int end = matchingEndForward(t, k);
        if (end < 0)
            return -1;
        k = end + 1;
    } else if (isIdentifier(t[k])) {
        ++k;
        while (k + 1 < n && t[k].isOperator(u".") && (isIdentifier(t[k + 1]) || t[k + 1].isOperator(u"*")))
            k += 2;
        if (k < n && t[k].isOperator(u"(")) {
            k = match[k] + 1;
            if (k + 1 < n && t[k].isWord(u"OVER") && t[k + 1].isOperator(u"("))
                k = match[k + 1] + 1;
        }
    } else if (isLiteral(t[k])) {
        ++k;
    } else {
        return -1;
    }
    return k;
}

int rightOperandEnd(const Tokens& t, const std::vector<int>& match, int first)
{
    // The right operand extends only over * and /. A + or - after it ends the chain, so A || B + C
    // concatenates A and B and then adds C.
    int k = primaryEndForward(t, match, first);
    while (k > 0 && k < int(t.size()) && (t[k].isOperator(u"*") || t[k].isOperator(u"/"))) {
        const int next = primaryEndForward(t, match, k + 1);
        if (next < 0)
            break;
        k = next;
    }
    return k;
}

// Number of operands gathered into one ORA_CONCAT call before the chain is wrapped in a further
// call.
constexpr int concatenatedPerCall = 100;

// a || b || c becomes ORA_CONCAT(a, b, c). The || of each chain turn into
// commas where they stand and the calls' openings and closings are counted at
// the chains' first and last tokens, all put in at the end: one pass, however
// many chains a statement has.
void rewriteConcatenation(Tokens& t)
{
    const int n = int(t.size());
    if (std::none_of(t.cbegin(), t.cend(), [](const Token& x) { return x.isOperator(u"||"); }))
        return;
    const auto match = matchParentheses(t);
    ChainStarts chains(size_t(n), -1);
    std::vector<int> opens(size_t(n), 0);
    std::vector<int> closes(size_t(n), 0);
    int calls = 0;
    for (int first = 0; first < n; ++first) {
        if (!t[first].isOperator(u"||"))
            continue;
        // Each || that starts a chain still reads as ||. Later ones in the same chain have already
        // become commas, so the outer loop never starts a second chain from them.
        const int start = leftOperandStart(t, match, chains, first);
        if (start < 0)
            throw OracleError(ora::MissingExpression, u"missing expression"_s);
        int position = first;
        int end = first;
        // Operand k ends where the next || would stand; the chain continues only while a || is
        // found there.
        for (int operands = 1; position < n && t[position].isOperator(u"||"); ++operands) {
            end = rightOperandEnd(t, match, position + 1);
            if (end < 0)
                throw OracleError(ora::MissingExpression, u"missing expression"_s);
            // At the 100th, 200th and later operands, the call so far is closed just before this
            // comma and wrapped in a new one. With 250 operands the result is
            // ORA_CONCAT(ORA_CONCAT(ORA_CONCAT(1..100), 101..200), 201..250).
            if (operands % concatenatedPerCall == 0) {
                ++opens[start];  // a call takes at most 127 arguments: the next goes on from this one
                ++closes[position - 1];
            }
            t[position].text = u","_s;
            position = end;
        }
        ++calls;
        ++opens[start];
        ++closes[end - 1];
        // Records the chain's span so that later chains and arithmetic treat the whole call as one
        // primary.
        chains[end - 1] = start;
    }
    Tokens rewritten;
    rewritten.reserve(size_t(n) + 3 * size_t(calls));
    // Calls open before their first token and close after their last; several may open or close at
    // the same token.
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < opens[i]; ++k)
            rewritten.insert(rewritten.end(), {word(u"ORA_CONCAT"_s, t[i].offset), op(u"("_s)});
        rewritten.push_back(std::move(t[i]));
        rewritten.insert(rewritten.end(), size_t(closes[i]), op(u")"_s));
    }
    t = std::move(rewritten);
}

// --- ORDER BY ---------------------------------------------------------------

// Oracle sorts NULLs as the largest value: last ascending, first descending.
void rewriteNullOrdering(Tokens& t)
{
    // ORDER BY clauses are handled from the last one back, so inserts never move a clause still to
    // come. Parenthesis pairs are recomputed for each clause because earlier inserts shifted the
    // indices.
    for (int i = int(t.size()) - 2; i >= 0; --i) {
        if (!t[i].isWord(u"ORDER") || !t[i + 1].isWord(u"BY"))
            continue;
        const auto match = matchParentheses(t);
        std::vector<std::pair<int, int>> items;
        int start = i + 2;
        int j = start;
        for (; j < int(t.size()); ++j) {
            if (t[j].isOperator(u"(")) {
                j = match[j];
                continue;
            }
            if (t[j].isOperator(u")") || endsClause(t[j]))
                break;
            if (t[j].isOperator(u",")) {
                items.emplace_back(start, j);
                start = j + 1;
            }
        }
        items.emplace_back(start, j);
        // Items are patched last to first, so inserting after one item leaves the bounds of the
        // items before it valid.
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            const auto [a, b] = *it;
            if (b <= a)
                continue;
            // An item whose second-to-last token is NULLS already states its order and is left as
            // written.
            if (b - a >= 2 && t[b - 2].isWord(u"NULLS"))
                continue;
            // ORDER BY A DESC, B becomes A DESC NULLS FIRST, B NULLS LAST; ASC or no direction
            // gives NULLS LAST.
            const bool descending = t[b - 1].isWord(u"DESC");
            t.insert(t.begin() + b, {word(u"NULLS"_s), word(descending ? u"FIRST"_s : u"LAST"_s)});
        }
    }
}

// --- placeholders ---------------------------------------------------------

void numberPlaceholders(Tokens& t, QStringList& names)
{
    // Names are matched upper-cased and numbered from 1 in order of first appearance, and
    // names[N-1] is the name for ?N. For example :b, :a, :B become ?1, ?2, ?1 with names B, A.
    for (Token& tok : t) {
        if (!tok.is(TokenKind::Placeholder))
            continue;
        const QString name = tok.text.toUpper();
        int index = int(names.indexOf(name));
        if (index < 0) {
            names.append(name);
            index = int(names.size()) - 1;
        }
        tok = word(u'?' + QString::number(index + 1), tok.offset);
    }
}

// Tokens that would run together, so compact rendering keeps a space between any two of them.
bool wordLike(const Token& t)
{
    return t.is(TokenKind::Word) || t.is(TokenKind::Number) || t.is(TokenKind::QuotedIdentifier) ||
           t.is(TokenKind::String) || t.is(TokenKind::Placeholder);
}

// Embedded quotes are doubled for quoted identifiers and strings, and placeholders get back their
// leading colon.
QString tokenText(const Token& t)
{
    switch (t.kind) {
    case TokenKind::QuotedIdentifier:
        return u'"' + QString(t.text).replace(u"\""_s, u"\"\""_s) + u'"';
    case TokenKind::String:
        return u'\'' + QString(t.text).replace(u"'"_s, u"''"_s) + u'\'';
    case TokenKind::Placeholder:
        return u':' + t.text;
    default:
        return t.text;
    }
}

}  // namespace

// Words that never count as bare identifiers; isIdentifier and render's spacing before '(' both
// depend on this set.
bool isReservedWord(const Token& token)
{
    static const QSet<QString> words = {
        u"SELECT"_s, u"FROM"_s,   u"WHERE"_s,    u"AND"_s,       u"OR"_s,     u"NOT"_s,      u"IN"_s,
        u"IS"_s,     u"LIKE"_s,   u"BETWEEN"_s,  u"CASE"_s,      u"WHEN"_s,   u"THEN"_s,     u"ELSE"_s,
        u"END"_s,    u"AS"_s,     u"ON"_s,       u"JOIN"_s,      u"INNER"_s,  u"LEFT"_s,     u"RIGHT"_s,
        u"FULL"_s,   u"OUTER"_s,  u"CROSS"_s,    u"GROUP"_s,     u"BY"_s,     u"ORDER"_s,    u"HAVING"_s,
        u"UNION"_s,  u"ALL"_s,    u"DISTINCT"_s, u"UNIQUE"_s,    u"EXISTS"_s, u"ASC"_s,      u"DESC"_s,
        u"VALUES"_s, u"SET"_s,    u"INTO"_s,     u"INSERT"_s,    u"UPDATE"_s, u"DELETE"_s,   u"MINUS"_s,
        u"EXCEPT"_s, u"INTERSECT"_s, u"NULLS"_s, u"PRIOR"_s,     u"ESCAPE"_s, u"OVER"_s,     u"PARTITION"_s,
        u"WITH"_s,   u"NULL"_s,   u"FOR"_s,      u"LIMIT"_s};
    return token.is(TokenKind::Word) && words.contains(token.text.toUpper());
}

// True for CREATE or ALTER when none of the first four tokens is VIEW; CREATE OR REPLACE VIEW has
// VIEW fourth and gives false.
bool definesTable(const Tokens& tokens)
{
    if (tokens.empty() || !(tokens[0].isWord(u"CREATE") || tokens[0].isWord(u"ALTER")))
        return false;
    const int head = std::min<int>(int(tokens.size()), 4);
    return std::none_of(tokens.begin(), tokens.begin() + head, [](const Token& t) { return t.isWord(u"VIEW"); });
}

std::vector<int> matchParentheses(const Tokens& tokens)
{
    // SQLite refuses expressions deeper than this anyway; refusing them here
    // keeps the recursive passes of the rewriting from exhausting the stack.
    constexpr size_t maxNesting = 1000;
    // match holds the partner index for each parenthesis and -1 for every other token. A ')' with
    // nothing open, or a '(' left open at the end, throws.
    std::vector<int> match(tokens.size(), -1);
    std::vector<int> open;
    for (int i = 0; i < int(tokens.size()); ++i) {
        if (tokens[i].isOperator(u"(")) {
            if (open.size() == maxNesting)
                throw OracleError(ora::InvalidSql, u"invalid SQL statement: parentheses nested more than %1 deep"_s
                                                       .arg(maxNesting));
            open.push_back(i);
        } else if (tokens[i].isOperator(u")")) {
            if (open.empty())
                throw OracleError(ora::CommandNotEnded, u"SQL command not properly ended"_s);
            match[i] = open.back();
            match[open.back()] = i;
            open.pop_back();
        }
    }
    if (!open.empty())
        throw OracleError(907, u"missing right parenthesis"_s);
    return match;
}

// Compact mode puts a space only between two word-like tokens. Otherwise every token gets a space
// before it except after '(' or '.', before ')' ',' '.', and before the '(' of a call on a
// non-reserved name. So COUNT ( * ) renders as COUNT(*) but IN ( X ) as IN (X). Each span is
// filled with one token's character range.
QString render(const Tokens& tokens, bool compact, std::vector<std::pair<qsizetype, qsizetype>>* spans)
{
    QString out;
    if (spans)
        spans->clear();
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (i > 0) {
            const Token& prev = tokens[i - 1];
            const bool tight = prev.isOperator(u"(") || prev.isOperator(u".") || t.isOperator(u")") ||
                               t.isOperator(u",") || t.isOperator(u".") ||
                               (t.isOperator(u"(") && (prev.is(TokenKind::Word) || prev.is(TokenKind::QuotedIdentifier)) &&
                                !isReservedWord(prev));
            if (compact ? (wordLike(prev) && wordLike(t)) : !tight)
                out += u' ';
        }
        const qsizetype start = out.size();
        out += tokenText(t);
        if (spans)
            spans->emplace_back(start, out.size());
    }
    return out;
}

CompiledSql rewrite(Tokens tokens)
{
    // The pair vector is discarded; the call is kept for the exceptions it throws.
    matchParentheses(tokens);  // reject unbalanced input before any surgery
    // Words are upper-cased once here so every pass compares against upper-case text; strings and
    // quoted identifiers keep their case.
    for (Token& t : tokens) {
        if (t.is(TokenKind::Word))
            t.text = t.text.toUpper();
    }
    checkGroupedColumns(tokens);
    checkClauses(tokens);
    // Aliasing runs before the renaming, concatenation and arithmetic passes, so headings show the
    // text as written, only upper-cased, not the rewritten calls.
    aliasComputedColumns(tokens);
    rewriteSequenceReferences(tokens);
    rewriteNames(tokens);
    rewriteOuterJoins(tokens);
    rewriteTrimFrom(tokens);
    rewriteConcatenation(tokens);
    rewriteArithmetic(tokens);
    // Result types are checked after concatenation and arithmetic have been rewritten, as
    // checkResultTypes requires.
    checkResultTypes(tokens);
    rewriteScalarSubqueries(tokens);
    rewriteQuantifiedComparisons(tokens);
    rewriteComparisons(tokens);
    rewriteRownum(tokens);
    rewriteNullOrdering(tokens);
    encodeQuotedNames(tokens);
    CompiledSql result;
    // Placeholders are numbered after every other pass, so the ?N indices match the final text;
    // result.parameters lists the names in number order.
    numberPlaceholders(tokens, result.parameters);
    result.text = render(tokens);
    result.update = updatedRows(tokens);
    return result;
}

}  // namespace norva::engine::sql
