#include "sql/OracleForms.h"

#include "norva/engine/Errors.h"
#include "sql/Rewriter.h"

namespace norva::engine::sql {

using namespace Qt::StringLiterals;

namespace {

Token word(const QString& text)
{
    return {TokenKind::Word, text, 0};
}

Token op(const QString& text)
{
    return {TokenKind::Operator, text, 0};
}

bool isName(const Token& t)
{
    return (t.is(TokenKind::Word) && !isReservedWord(t)) || t.is(TokenKind::QuotedIdentifier);
}

bool isMarker(const Tokens& t, int i)
{
    return i + 2 < int(t.size()) && t[size_t(i)].isOperator(u"(") && t[size_t(i + 1)].isOperator(u"+") &&
           t[size_t(i + 2)].isOperator(u")");
}

bool sameName(const Token& a, const Token& b)
{
    return a.kind == b.kind && a.text == b.text;
}

// --- (+) ----------------------------------------------------------------------

struct Range {
    int begin;
    int end;
};

// One query block's FROM list and WHERE clause, at one parenthesis depth.
struct Block {
    int from = -1;
    int where = -1;
    int end = -1;  // end of the WHERE clause
};

bool endsWhere(const Token& t)
{
    return t.isOperator(u")") || t.isOperator(u";") || t.isWord(u"GROUP") || t.isWord(u"ORDER") ||
           t.isWord(u"UNION") || t.isWord(u"MINUS") || t.isWord(u"EXCEPT") || t.isWord(u"INTERSECT") ||
           t.isWord(u"HAVING") || t.isWord(u"CONNECT") || t.isWord(u"START");
}

// The block whose WHERE clause holds the marker at `marker`.
Block blockOf(const Tokens& t, const std::vector<int>& match, int marker)
{
    Block b;
    for (int k = marker - 1; k >= 0; --k) {
        if (t[size_t(k)].isOperator(u")")) {
            k = match[size_t(k)];
            continue;
        }
        if (t[size_t(k)].isOperator(u"(") || t[size_t(k)].isWord(u"SELECT"))
            break;
        if (t[size_t(k)].isWord(u"WHERE") && b.where < 0)
            b.where = k;
        if (t[size_t(k)].isWord(u"FROM") && b.where >= 0) {
            b.from = k;
            break;
        }
    }
    if (b.where < 0 || b.from < 0)
        return {};
    for (b.end = b.where + 1; b.end < int(t.size()); ++b.end) {
        if (t[size_t(b.end)].isOperator(u"(") && !isMarker(t, b.end)) {
            b.end = match[size_t(b.end)];
            continue;
        }
        if (endsWhere(t[size_t(b.end)]) && !(b.end >= 2 && isMarker(t, b.end - 2)))
            break;
    }
    return b;
}

// Splits [begin, end) at top-level separators: commas, or ANDs that are no
// BETWEEN's.
std::vector<Range> split(const Tokens& t, const std::vector<int>& match, int begin, int end, bool atAnd)
{
    std::vector<Range> parts;
    int start = begin;
    bool between = false;
    for (int k = begin; k < end; ++k) {
        const Token& token = t[size_t(k)];
        if (token.isOperator(u"(")) {
            k = match[size_t(k)];
            continue;
        }
        if (token.isWord(u"BETWEEN"))
            between = true;
        const bool separator = atAnd ? token.isWord(u"AND") : token.isOperator(u",");
        if (!separator)
            continue;
        if (atAnd && between) {
            between = false;
            continue;
        }
        parts.push_back({start, k});
        start = k + 1;
    }
    parts.push_back({start, end});
    return parts;
}

// The table name or alias that the (+) markers of a condition qualify; none
// when a marker's column is unqualified or they name different tables.
std::optional<Token> outerTableOf(const Tokens& t, Range condition)
{
    std::optional<Token> table;
    for (int k = condition.begin; k < condition.end; ++k) {
        if (!isMarker(t, k))
            continue;
        if (k < 3 || !isName(t[size_t(k - 1)]) || !t[size_t(k - 2)].isOperator(u".") || !isName(t[size_t(k - 3)]))
            return std::nullopt;
        const Token& name = t[size_t(k - 3)];
        if (table && !sameName(*table, name))
            return std::nullopt;
        table = name;
    }
    return table;
}

// A condition with a (+) compares the outer table's column with one value:
// Oracle refuses it as an operand of OR or IN.
void refuseInOrAndIn(const Tokens& t, const std::vector<int>& match, Range condition)
{
    for (int k = condition.begin; k < condition.end; ++k) {
        const Token& token = t[size_t(k)];
        if (token.isOperator(u"(") && k + 1 < condition.end && t[size_t(k + 1)].isWord(u"SELECT")) {
            k = match[size_t(k)];
            continue;
        }
        if (token.isWord(u"OR") || token.isWord(u"IN"))
            throw OracleError(1719, u"outer join operator (+) not allowed in operand of OR or IN"_s);
    }
}

// The name a FROM item goes by: its alias, or the table's own name.
std::optional<Token> nameOf(const Tokens& t, Range item)
{
    if (item.end - item.begin < 1 || !isName(t[size_t(item.end - 1)]))
        return std::nullopt;
    return t[size_t(item.end - 1)];
}

void appendWithoutMarkers(const Tokens& t, Range r, Tokens& out)
{
    for (int k = r.begin; k < r.end; ++k) {
        if (isMarker(t, k)) {
            k += 2;
            continue;
        }
        out.push_back(t[size_t(k)]);
    }
}

// Rewrites the block holding the marker at `marker`; false when it cannot.
bool joinBlock(Tokens& t, int marker)
{
    const auto match = matchParentheses(t);
    const Block b = blockOf(t, match, marker);
    if (b.from < 0)
        return false;
    const std::vector<Range> items = split(t, match, b.from + 1, b.where, false);
    const std::vector<Range> conditions = split(t, match, b.where + 1, b.end, true);

    struct OuterItem {
        Range item;
        std::vector<Range> conditions;
    };
    std::vector<OuterItem> outer;
    std::vector<Range> inner;
    std::vector<Range> remaining;
    for (const Range& c : conditions) {
        bool marked = false;
        for (int k = c.begin; k < c.end && !marked; ++k)
            marked = isMarker(t, k);
        if (!marked) {
            remaining.push_back(c);
            continue;
        }
        refuseInOrAndIn(t, match, c);
        const auto table = outerTableOf(t, c);
        if (!table)
            return false;
        auto it = std::find_if(outer.begin(), outer.end(), [&](const OuterItem& o) {
            return sameName(*nameOf(t, o.item), *table);
        });
        if (it == outer.end()) {
            const auto item = std::find_if(items.begin(), items.end(), [&](const Range& r) {
                const auto name = nameOf(t, r);
                return name && sameName(*name, *table);
            });
            if (item == items.end())
                return false;
            outer.push_back({*item, {}});
            it = outer.end() - 1;
        }
        it->conditions.push_back(c);
    }
    for (const Range& item : items) {
        const bool isOuter = std::any_of(outer.begin(), outer.end(), [&](const OuterItem& o) {
            return o.item.begin == item.begin;
        });
        if (!isOuter)
            inner.push_back(item);
    }
    if (inner.empty())
        return false;

    Tokens replacement{t[size_t(b.from)]};
    for (size_t i = 0; i < inner.size(); ++i) {
        if (i)
            replacement.push_back(op(u","_s));
        replacement.insert(replacement.end(), t.begin() + inner[i].begin, t.begin() + inner[i].end);
    }
    for (const OuterItem& o : outer) {
        replacement.insert(replacement.end(), {word(u"LEFT"_s), word(u"JOIN"_s)});
        replacement.insert(replacement.end(), t.begin() + o.item.begin, t.begin() + o.item.end);
        replacement.push_back(word(u"ON"_s));
        for (size_t i = 0; i < o.conditions.size(); ++i) {
            if (i)
                replacement.push_back(word(u"AND"_s));
            appendWithoutMarkers(t, o.conditions[i], replacement);
        }
    }
    if (!remaining.empty()) {
        replacement.push_back(t[size_t(b.where)]);
        for (size_t i = 0; i < remaining.size(); ++i) {
            if (i)
                replacement.push_back(word(u"AND"_s));
            replacement.insert(replacement.end(), t.begin() + remaining[i].begin, t.begin() + remaining[i].end);
        }
    }
    t.erase(t.begin() + b.from, t.begin() + b.end);
    t.insert(t.begin() + b.from, replacement.begin(), replacement.end());
    return true;
}

}  // namespace

void rewriteTrimFrom(Tokens& t)
{
    for (int i = 0; i + 2 < int(t.size()); ++i) {
        if (!t[size_t(i)].isWord(u"TRIM") || !t[size_t(i + 1)].isOperator(u"("))
            continue;
        const auto match = matchParentheses(t);
        const int close = match[size_t(i + 1)];
        int from = -1;
        for (int k = i + 2; k < close; ++k) {
            if (t[size_t(k)].isOperator(u"(")) {
                k = match[size_t(k)];
                continue;
            }
            if (t[size_t(k)].isWord(u"FROM")) {
                from = k;
                break;
            }
        }
        if (from < 0)
            continue;
        int k = i + 2;
        QString function = u"TRIM"_s;
        if (t[size_t(k)].isWord(u"LEADING") || t[size_t(k)].isWord(u"TRAILING") || t[size_t(k)].isWord(u"BOTH")) {
            function = t[size_t(k)].isWord(u"LEADING") ? u"LTRIM"_s : t[size_t(k)].isWord(u"TRAILING") ? u"RTRIM"_s : function;
            ++k;
        }
        // Oracle trims one character, where LTRIM and RTRIM take a set.
        Tokens character(t.begin() + k, t.begin() + from);
        if (character.empty()) {
            character.push_back({TokenKind::String, u" "_s, 0});
        } else if (character.size() == 1 && character.front().is(TokenKind::String)) {
            if (character.front().text.size() != 1)
                throw OracleError(30001, u"trim set should have only one character"_s);
        } else {
            character.insert(character.begin(), {word(u"ORA_TRIM_CHARACTER"_s), op(u"("_s)});
            character.push_back(op(u")"_s));
        }
        Tokens call{word(function), op(u"("_s)};
        call.insert(call.end(), t.begin() + from + 1, t.begin() + close);
        call.push_back(op(u","_s));
        call.insert(call.end(), character.begin(), character.end());
        call.push_back(op(u")"_s));
        t.erase(t.begin() + i, t.begin() + close + 1);
        t.insert(t.begin() + i, call.begin(), call.end());
    }
}

void rewriteOuterJoins(Tokens& t)
{
    for (int i = 0; i < int(t.size()); ++i) {
        if (!isMarker(t, i))
            continue;
        if (!joinBlock(t, i))
            throw OracleError(ora::CommandNotEnded, u"SQL command not properly ended"_s);
        i = -1;  // the block changed; look again from the start
    }
}

void rewriteSequenceReferences(Tokens& t)
{
    for (int i = 2; i < int(t.size()); ++i) {
        const Token& pseudo = t[size_t(i)];
        if (!(pseudo.isWord(u"NEXTVAL") || pseudo.isWord(u"CURRVAL")) || !t[size_t(i - 1)].isOperator(u".") ||
            !isName(t[size_t(i - 2)]))
            continue;
        int first = i - 2;
        if (first >= 2 && t[size_t(first - 1)].isOperator(u".") && isName(t[size_t(first - 2)]))
            first -= 2;
        QStringList parts;
        for (int k = first; k < i; k += 2)
            parts << (t[size_t(k)].is(TokenKind::Word) ? t[size_t(k)].text.toUpper() : t[size_t(k)].text);
        const int offset = t[size_t(first)].offset;
        const QString pseudoColumn = pseudo.text.toUpper();
        // SELECT seq.NEXTVAL FROM ...: Oracle heads the column with the pseudo-column's name.
        const bool heading = first > 0 && t[size_t(first - 1)].isWord(u"SELECT") && i + 1 < int(t.size()) &&
                             (t[size_t(i + 1)].isWord(u"FROM") || t[size_t(i + 1)].isOperator(u","));
        t.erase(t.begin() + first, t.begin() + i + 1);
        Tokens call{Token{TokenKind::Word, u"ORA_"_s + pseudoColumn, offset}, op(u"("_s),
                    Token{TokenKind::String, parts.join(u'.'), offset}, op(u")"_s)};
        if (heading)
            call.insert(call.end(), {word(u"AS"_s), Token{TokenKind::QuotedIdentifier, pseudoColumn, offset}});
        t.insert(t.begin() + first, call.begin(), call.end());
        i = first + int(call.size()) - 1;
    }
}

}  // namespace norva::engine::sql
