#include "sql/Rownum.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <optional>

#include "norva/engine/Errors.h"
#include "sql/Rewriter.h"
#include "sql/TokenKit.h"

namespace norva::engine::sql {

using namespace Qt::StringLiterals;
using namespace kit;

namespace {

bool at(const Tokens& t, int i, QStringView upperWord)
{
    return i >= 0 && i < int(t.size()) && t[size_t(i)].isWord(upperWord);
}

bool atOperator(const Tokens& t, int i, QStringView text)
{
    return i >= 0 && i < int(t.size()) && t[size_t(i)].isOperator(text);
}

bool endsClause(const Token& t)
{
    static const QSet<QString> words = {u"UNION"_s, u"INTERSECT"_s, u"EXCEPT"_s, u"MINUS"_s, u"ORDER"_s,
                                        u"ROWS"_s,  u"RANGE"_s,     u"FOR"_s,    u"LIMIT"_s, u"GROUP"_s,
                                        u"HAVING"_s};
    return (t.is(TokenKind::Word) && words.contains(t.text)) || t.isOperator(u";");
}

bool endsQuery(const Token& t)
{
    return t.isOperator(u")") || t.isOperator(u";") || t.isWord(u"UNION") || t.isWord(u"INTERSECT") ||
           t.isWord(u"EXCEPT") || t.isWord(u"MINUS");
}

bool isRownum(const Tokens& t, int i)
{
    return at(t, i, u"ROWNUM") && !atOperator(t, i - 1, u".");
}

// The comparison read the other way round: "3 >= ROWNUM" is "ROWNUM <= 3".
QString flipped(const QString& comparison)
{
    if (comparison.startsWith(u'<'))
        return u'>' + comparison.mid(1);
    if (comparison.startsWith(u'>'))
        return u'<' + comparison.mid(1);
    return comparison;
}

// The rows a "ROWNUM op n" condition lets through from the start of the
// block: ROWNUM counts only the rows that pass, so "= 2" and "> 1" pass none.
// nullopt: every row passes (no limit).
std::optional<qint64> rownumLimit(const QString& comparison, double n)
{
    constexpr double most = 1e18;
    n = std::clamp(n, -most, most);
    if (comparison == u"=")
        return n == 1 ? 1 : 0;
    if (comparison == u"<=")
        return std::max<qint64>(qint64(std::floor(n)), 0);
    if (comparison == u"<")
        return std::max<qint64>(qint64(std::ceil(n)) - 1, 0);
    if (comparison == u">")
        return n >= 1 ? std::optional<qint64>(0) : std::nullopt;
    if (comparison == u">=")
        return n > 1 ? std::optional<qint64>(0) : std::nullopt;
    return std::nullopt;
}

bool isComparison(const QString& text)
{
    return text == u"=" || text == u"<=" || text == u"<" || text == u">" || text == u">=";
}

// One "ROWNUM op value" condition of a WHERE clause: its tokens and the limit
// it puts on the block's rows (empty: none).
struct Condition {
    int begin = -1;
    int end = -1;
    Tokens limit;
};

bool endsCondition(const Tokens& t, int i)
{
    return i >= int(t.size()) || t[size_t(i)].isWord(u"AND") || t[size_t(i)].isOperator(u")") ||
           endsClause(t[size_t(i)]);
}

std::optional<Condition> conditionAt(const Tokens& t, int i)
{
    Condition c;
    QString comparison;
    int value = -1;
    if (i + 2 < int(t.size()) && (at(t, i - 1, u"WHERE") || at(t, i - 1, u"AND")) &&
        t[size_t(i + 1)].is(TokenKind::Operator) && endsCondition(t, i + 3)) {
        comparison = t[size_t(i + 1)].text;
        value = i + 2;
        c = {i, i + 3, {}};
    } else if (i >= 3 && (at(t, i - 3, u"WHERE") || at(t, i - 3, u"AND")) && t[size_t(i - 1)].is(TokenKind::Operator) &&
               endsCondition(t, i + 1)) {
        comparison = flipped(t[size_t(i - 1)].text);
        value = i - 2;
        c = {i - 2, i + 1, {}};
    } else {
        return std::nullopt;
    }
    if (!isComparison(comparison))
        return std::nullopt;
    const Token& v = t[size_t(value)];
    // "ROWNUM <= :n" and "ROWNUM < :n": the limit is the bound value.
    if (v.is(TokenKind::Placeholder) && (comparison == u"<=" || comparison == u"<")) {
        c.limit = {op(u"("_s), v, op(u")"_s)};
        if (comparison == u"<")
            c.limit.insert(c.limit.end(), {op(u"-"_s), number(1)});
        return c;
    }
    if (!v.is(TokenKind::Number) && !v.is(TokenKind::String))
        return std::nullopt;
    bool numeric = false;
    const double n = v.text.trimmed().toDouble(&numeric);
    if (!numeric || !std::isfinite(n)) {
        // ROWNUM is a number: a text compared with it must read as one.
        if (v.is(TokenKind::String))
            throw OracleError(ora::InvalidNumber, u"invalid number"_s);
        return std::nullopt;
    }
    if (const auto limit = rownumLimit(comparison, n))
        c.limit = {number(*limit)};
    return c;
}

// The query block around the ROWNUM condition at `condition`: its SELECT,
// WHERE and the end of its WHERE clause, and where the block ends (before a
// set operator or a closing parenthesis).
struct Block {
    int select = -1;
    int from = -1;
    int where = -1;
    int whereEnd = -1;
    int end = -1;
};

std::optional<Block> blockAround(const Tokens& t, const std::vector<int>& match, int condition)
{
    Block b;
    for (int k = condition - 1; k >= 0; --k) {
        if (t[size_t(k)].isOperator(u")")) {
            k = match[size_t(k)];
            continue;
        }
        if (t[size_t(k)].isOperator(u"(") || endsQuery(t[size_t(k)]))
            break;
        if (t[size_t(k)].isWord(u"WHERE") && b.where < 0)
            b.where = k;
        if (t[size_t(k)].isWord(u"FROM") && b.from < 0 && b.where >= 0)
            b.from = k;
        if (t[size_t(k)].isWord(u"SELECT")) {
            b.select = k;
            break;
        }
    }
    if (b.select < 0 || b.where < 0)
        return std::nullopt;
    int k = condition;
    for (; k < int(t.size()); ++k) {
        if (t[size_t(k)].isOperator(u"(")) {
            k = match[size_t(k)];
            continue;
        }
        if (endsQuery(t[size_t(k)]) || endsClause(t[size_t(k)]))
            break;
    }
    b.whereEnd = k;
    // ROWNUM beside an OR is no limit of the block.
    for (k = b.where + 1; k < b.whereEnd; ++k) {
        if (t[size_t(k)].isOperator(u"(")) {
            k = match[size_t(k)];
            continue;
        }
        if (t[size_t(k)].isWord(u"OR"))
            return std::nullopt;
    }
    for (k = b.whereEnd; k < int(t.size()); ++k) {
        if (t[size_t(k)].isOperator(u"(")) {
            k = match[size_t(k)];
            continue;
        }
        if (endsQuery(t[size_t(k)]))
            break;
    }
    b.end = k;
    return b;
}

bool isAggregateCall(const Tokens& t, const std::vector<int>& match, int k)
{
    static const QSet<QString> aggregates = {u"COUNT"_s, u"SUM"_s,    u"AVG"_s,      u"MIN"_s,    u"MAX"_s,
                                             u"LISTAGG"_s, u"STDDEV"_s, u"VARIANCE"_s, u"MEDIAN"_s};
    if (!t[size_t(k)].is(TokenKind::Word) || !aggregates.contains(t[size_t(k)].text) || !atOperator(t, k + 1, u"("))
        return false;
    return !at(t, match[size_t(k + 1)] + 1, u"OVER");
}

// Whether the block groups its rows (aggregates, GROUP BY, DISTINCT) or
// computes window functions over them, so that ROWNUM must limit its rows
// before that.
bool blockGroups(const Tokens& t, const std::vector<int>& match, const Block& b)
{
    if (at(t, b.select + 1, u"DISTINCT") || at(t, b.select + 1, u"UNIQUE"))
        return true;
    for (int k = b.select + 1; k < b.end; ++k) {
        if (t[size_t(k)].isOperator(u"(") && !(k > 0 && isName(t[size_t(k - 1)]))) {
            k = match[size_t(k)];  // a subquery or parenthesised expression
            continue;
        }
        if (isAggregateCall(t, match, k) || (t[size_t(k)].isWord(u"GROUP") && at(t, k + 1, u"BY")) ||
            t[size_t(k)].isWord(u"OVER"))
            return true;
    }
    return false;
}

// The names the FROM items of [begin, end) go by: their aliases, or the
// tables' own names.
QSet<QString> fromNames(const Tokens& t, const std::vector<int>& match, int begin, int end)
{
    QSet<QString> names;
    for (const Range& item : fromItems(t, match, begin, end)) {
        if (isName(t[size_t(item.end - 1)]))
            names.insert(t[size_t(item.end - 1)].text);
    }
    return names;
}

// "FROM items WHERE conditions [GROUP BY ...]" of a grouping block becomes
// "FROM (SELECT * FROM items WHERE conditions LIMIT n) [alias] GROUP BY ...",
// so that the limit counts the rows before they are grouped. A single item
// keeps its name as the subquery's alias; over several, the columns the rest
// of the block names through an item's name come out of the subquery under
// names of their own.
bool limitSourceRows(Tokens& t, const std::vector<int>& match, const Block& b, const Tokens& limit)
{
    if (b.from < 0 || b.where - b.from < 2)
        return false;
    const int first = b.from + 1;
    const int last = b.where - 1;
    const bool parenthesised = t[size_t(first)].isOperator(u"(") && match[size_t(first)] <= last;
    const int afterSource = parenthesised ? match[size_t(first)] + 1 : first + 1;
    const bool single = (parenthesised || isName(t[size_t(first)])) &&
                        (afterSource == b.where || (afterSource == last && isName(t[size_t(last)])));

    Tokens projections;
    QHash<QString, QString> projected;  // "ALIAS.COLUMN" -> its name out of the subquery
    Tokens head(t.begin() + b.select, t.begin() + first);  // SELECT ... FROM
    Tokens tail(t.begin() + b.whereEnd, t.begin() + b.end);
    std::optional<Token> alias;
    if (single) {
        if (!parenthesised || afterSource == last)
            alias = t[size_t(last)];
    } else {
        const QSet<QString> names = fromNames(t, match, first, b.where);
        auto rename = [&](Tokens& part) {
            const auto partMatch = matchParentheses(part);
            Tokens renamed;
            for (int k = 0; k < int(part.size()); ++k) {
                if (part[size_t(k)].isOperator(u"(") && k + 1 < int(part.size()) && part[size_t(k + 1)].isWord(u"SELECT")) {
                    renamed.insert(renamed.end(), part.begin() + k, part.begin() + partMatch[size_t(k)] + 1);
                    k = partMatch[size_t(k)];
                    continue;
                }
                const bool qualified = k + 2 < int(part.size()) && isName(part[size_t(k)]) &&
                                       names.contains(part[size_t(k)].text) && part[size_t(k + 1)].isOperator(u".") &&
                                       isName(part[size_t(k + 2)]) && !(k > 0 && part[size_t(k - 1)].isOperator(u"."));
                if (!qualified) {
                    renamed.push_back(part[size_t(k)]);
                    continue;
                }
                const QString key = part[size_t(k)].text + u'.' + part[size_t(k + 2)].text;
                auto it = projected.find(key);
                if (it == projected.end()) {
                    it = projected.insert(key, u"NORVA$ROWNUM_"_s + QString::number(projected.size() + 1));
                    projections.insert(projections.end(), {op(u","_s), part[size_t(k)], op(u"."_s), part[size_t(k + 2)],
                                                           word(u"AS"_s), quoted(*it)});
                }
                renamed.push_back(quoted(*it));
                // A select item that is just the column keeps the column's heading.
                const bool wholeItem = !renamed.empty() && renamed.size() >= 2 &&
                                       (renamed[renamed.size() - 2].isWord(u"SELECT") ||
                                        renamed[renamed.size() - 2].isWord(u"DISTINCT") ||
                                        renamed[renamed.size() - 2].isWord(u"UNIQUE") ||
                                        renamed[renamed.size() - 2].isOperator(u",")) &&
                                       k + 3 < int(part.size()) &&
                                       (part[size_t(k + 3)].isOperator(u",") || part[size_t(k + 3)].isWord(u"FROM"));
                if (wholeItem)
                    renamed.insert(renamed.end(), {word(u"AS"_s), part[size_t(k + 2)]});
                k += 2;
            }
            part = std::move(renamed);
        };
        rename(head);
        rename(tail);
    }

    Tokens block = std::move(head);
    block.insert(block.end(), {op(u"("_s), word(u"SELECT"_s), op(u"*"_s)});
    block.insert(block.end(), projections.begin(), projections.end());
    block.push_back(word(u"FROM"_s));
    block.insert(block.end(), t.begin() + first, t.begin() + b.whereEnd);
    block.push_back(word(u"LIMIT"_s));
    block.insert(block.end(), limit.begin(), limit.end());
    block.push_back(op(u")"_s));
    if (alias)
        block.push_back(*alias);
    block.insert(block.end(), tail.begin(), tail.end());
    t.erase(t.begin() + b.select, t.begin() + b.end);
    t.insert(t.begin() + b.select, block.begin(), block.end());
    return true;
}

// The block as a materialised subquery with the limit, so that SQLite's
// flattener can neither drop the order of an inner subquery nor move the
// limit past an outer ORDER BY.
void limitBlock(Tokens& t, int select, int end, const Tokens& limit)
{
    Tokens closing{word(u"LIMIT"_s)};
    closing.insert(closing.end(), limit.begin(), limit.end());
    closing.insert(closing.end(), {op(u")"_s), word(u"SELECT"_s), op(u"*"_s), word(u"FROM"_s), word(u"NORVA_ROWNUM"_s),
                                   op(u")"_s)});
    t.insert(t.begin() + end, closing.begin(), closing.end());
    t.insert(t.begin() + select, {word(u"SELECT"_s), op(u"*"_s), word(u"FROM"_s), op(u"("_s), word(u"WITH"_s),
                                  word(u"NORVA_ROWNUM"_s), word(u"AS"_s), word(u"MATERIALIZED"_s), op(u"("_s)});
}

// Whether [begin, end) holds ROWNUM of its own block (not of a subquery).
bool holdsRownum(const Tokens& t, const std::vector<int>& match, int begin, int end)
{
    for (int k = begin; k < end; ++k) {
        if (t[size_t(k)].isOperator(u"(") && k + 1 < end && t[size_t(k + 1)].isWord(u"SELECT")) {
            k = match[size_t(k)];
            continue;
        }
        if (isRownum(t, k))
            return true;
    }
    return false;
}

// ROWNUM inside an aggregate ("MAX(ROWNUM)") numbers the rows the block
// reads, before they are grouped; SQLite allows no window function inside an
// aggregate. A block reading one FROM item numbers them in a subquery that
// takes the item's name: "FROM item [alias] [WHERE c] ..." becomes "FROM
// (SELECT name.*, ROW_NUMBER() OVER () AS "NORVA$ROWNUM" FROM item [alias]
// [WHERE c]) name ...", and the aggregates read "NORVA$ROWNUM". With several
// FROM items the block is left as it is.
void numberRowsBeforeGrouping(Tokens& t)
{
    for (int select = int(t.size()) - 1; select >= 0; --select) {
        if (!t[size_t(select)].isWord(u"SELECT"))
            continue;
        const auto match = matchParentheses(t);
        int from = -1;
        int where = -1;
        int whereEnd = -1;
        int k = select + 1;
        for (; k < int(t.size()); ++k) {
            const Token& token = t[size_t(k)];
            if (token.isOperator(u"(")) {
                k = match[size_t(k)];
                continue;
            }
            if (endsQuery(token))
                break;
            if (token.isWord(u"FROM") && from < 0)
                from = k;
            else if (token.isWord(u"WHERE") && from >= 0 && where < 0)
                where = k;
            else if (endsClause(token) && from >= 0 && whereEnd < 0)
                whereEnd = k;
        }
        if (whereEnd < 0)
            whereEnd = k;
        if (from < 0)
            continue;
        bool inAggregate = false;
        for (int a = select + 1; a < k && !inAggregate; ++a) {
            if (t[size_t(a)].isOperator(u"(") && t[size_t(a + 1)].isWord(u"SELECT"))
                a = match[size_t(a)];
            else if (isAggregateCall(t, match, a))
                inAggregate = holdsRownum(t, match, a + 2, match[size_t(a + 1)]);
        }
        if (!inAggregate)
            continue;
        const int itemEnd = where >= 0 ? where : whereEnd;
        const auto items = fromItems(t, match, from + 1, itemEnd);
        if (items.size() != 1 || !isName(t[size_t(itemEnd - 1)]))
            continue;
        const Token name = t[size_t(itemEnd - 1)];
        for (int a = k - 1; a > select; --a) {
            if (a >= from && a < whereEnd)
                continue;
            if (t[size_t(a)].isOperator(u")") && t[size_t(match[size_t(a)] + 1)].isWord(u"SELECT")) {
                a = match[size_t(a)];
                continue;
            }
            if (isRownum(t, a))
                t[size_t(a)] = quoted(u"NORVA$ROWNUM"_s);
        }
        Tokens source{op(u"("_s), word(u"SELECT"_s), name, op(u"."_s), op(u"*"_s), op(u","_s), word(u"ROW_NUMBER"_s),
                      op(u"("_s), op(u")"_s), word(u"OVER"_s), op(u"("_s), op(u")"_s), word(u"AS"_s),
                      quoted(u"NORVA$ROWNUM"_s), word(u"FROM"_s)};
        source.insert(source.end(), t.begin() + from + 1, t.begin() + whereEnd);
        source.insert(source.end(), {op(u")"_s), name});
        t.erase(t.begin() + from + 1, t.begin() + whereEnd);
        t.insert(t.begin() + from + 1, source.begin(), source.end());
    }
}

// ROWNUM in a select list or elsewhere: the number of the row as it passes
// the block's WHERE, before its ORDER BY.
void numberRows(Tokens& t)
{
    for (int i = int(t.size()) - 1; i >= 0; --i) {
        if (!isRownum(t, i))
            continue;
        const bool unaliased = i + 1 >= int(t.size()) || t[size_t(i + 1)].isOperator(u",") || t[size_t(i + 1)].isWord(u"FROM");
        Tokens numbering{word(u"ROW_NUMBER"_s, t[size_t(i)].offset), op(u"("_s), op(u")"_s), word(u"OVER"_s), op(u"("_s),
                         op(u")"_s)};
        if (unaliased && i > 0 && (t[size_t(i - 1)].isOperator(u",") || t[size_t(i - 1)].isWord(u"SELECT")))
            numbering.insert(numbering.end(), {word(u"AS"_s), quoted(u"ROWNUM"_s)});
        t.erase(t.begin() + i);
        t.insert(t.begin() + i, numbering.begin(), numbering.end());
    }
}

}  // namespace

void rewriteRownum(Tokens& t)
{
    for (int i = 0; i < int(t.size()); ++i) {
        if (!isRownum(t, i))
            continue;
        const auto condition = conditionAt(t, i);
        if (!condition)
            continue;
        const auto match = matchParentheses(t);
        const auto block = blockAround(t, match, condition->begin);
        if (!block)
            continue;
        // The condition itself always holds for the rows the limit lets through.
        const int offset = t[size_t(i)].offset;
        t.erase(t.begin() + condition->begin, t.begin() + condition->end);
        t.insert(t.begin() + condition->begin, {number(1, offset), op(u"="_s), number(1)});
        if (condition->limit.empty()) {
            i = condition->begin + 2;
            continue;
        }
        const int removed = (condition->end - condition->begin) - 3;
        Block b = *block;
        b.whereEnd -= removed;
        b.end -= removed;
        const auto rematch = matchParentheses(t);
        if (!blockGroups(t, rematch, b) || !limitSourceRows(t, rematch, b, condition->limit))
            limitBlock(t, b.select, b.whereEnd, condition->limit);
        i = b.select;  // the block's later ROWNUM conditions, if any, are looked at again
    }
    numberRowsBeforeGrouping(t);
    numberRows(t);
}

}  // namespace norva::engine::sql
