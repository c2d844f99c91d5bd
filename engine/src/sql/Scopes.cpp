#include "sql/Scopes.h"

#include "sql/QuotedNames.h"
#include "sql/Rewriter.h"
#include "sql/TokenKit.h"

namespace norva::engine::sql {

using namespace Qt::StringLiterals;
using namespace kit;

namespace {

bool endsFromClause(const Token& t)
{
    return t.isWord(u"WHERE") || t.isWord(u"GROUP") || t.isWord(u"HAVING") || t.isWord(u"ORDER") ||
           t.isWord(u"CONNECT") || t.isWord(u"START") || t.isWord(u"LIMIT") || t.isWord(u"SET") ||
           t.isOperator(u";") || isSetOperator(t);
}

// The name as SQLite knows it.
QString sqliteName(const Token& t)
{
    return t.is(TokenKind::QuotedIdentifier) ? encodedName(t.text) : t.text;
}

}  // namespace

Scopes::Scopes(const Tokens& t, const std::vector<int>& match) : t_(t), match_(match)
{
    const int n = int(t.size());
    std::vector<int> open;  // the '(' around each position
    std::vector<int> enclosing(size_t(n), -1);
    for (int i = 0; i < n; ++i) {
        if (t[size_t(i)].isOperator(u")") && !open.empty())
            open.pop_back();
        enclosing[size_t(i)] = open.empty() ? -1 : open.back();
        if (t[size_t(i)].isOperator(u"("))
            open.push_back(i);
    }
    for (int s = 0; s < n; ++s) {
        const Token& token = t[size_t(s)];
        if (!token.isWord(u"SELECT") && !token.isWord(u"UPDATE") && !token.isWord(u"DELETE"))
            continue;
        const int group = enclosing[size_t(s)];
        const int groupEnd = group < 0 ? n : match[size_t(group)];
        Block block;
        block.start = s;
        int k = s + 1;
        for (; k < groupEnd; ++k) {
            if (t[size_t(k)].isOperator(u"(")) {
                k = match[size_t(k)];
                continue;
            }
            if (isSetOperator(t[size_t(k)]) || t[size_t(k)].isOperator(u";"))
                break;
        }
        block.end = k;
        for (int b = int(blocks_.size()) - 1; b >= 0; --b) {
            if (blocks_[size_t(b)].start < s && s < blocks_[size_t(b)].end) {
                block.parent = b;
                break;
            }
        }
        if (token.isWord(u"UPDATE")) {
            int set = s + 1;
            while (set < block.end && !t[size_t(set)].isWord(u"SET"))
                set = t[size_t(set)].isOperator(u"(") ? match[size_t(set)] + 1 : set + 1;
            readItems(block, s + 1, set);
            block.setBegin = set;
            block.setEnd = set;
            while (block.setEnd < block.end && !t[size_t(block.setEnd)].isWord(u"WHERE"))
                block.setEnd = t[size_t(block.setEnd)].isOperator(u"(") ? match[size_t(block.setEnd)] + 1 : block.setEnd + 1;
        } else {
            for (k = s + 1; k < block.end; ++k) {
                if (t[size_t(k)].isOperator(u"(")) {
                    k = match[size_t(k)];
                    continue;
                }
                if (t[size_t(k)].isWord(u"FROM"))
                    break;
            }
            int itemsEnd = k + 1;
            while (itemsEnd < block.end && !endsFromClause(t[size_t(itemsEnd)]))
                itemsEnd = t[size_t(itemsEnd)].isOperator(u"(") ? match[size_t(itemsEnd)] + 1 : itemsEnd + 1;
            if (k < block.end)
                readItems(block, k + 1, std::min(itemsEnd, block.end));
        }
        blocks_.push_back(std::move(block));
    }
}

void Scopes::readItems(Block& block, int begin, int end)
{
    for (const Range& item : fromItems(t_, match_, begin, end)) {
        const Token& first = t_[size_t(item.begin)];
        const Token& last = t_[size_t(item.end - 1)];
        if (first.isOperator(u"(")) {
            const int afterSubquery = match_[size_t(item.begin)] + 1;
            block.items.push_back({afterSubquery < item.end && isName(last) ? sqliteName(last) : QString(), {}});
            continue;
        }
        // table | table alias | schema.table [alias]
        int tableAt = item.begin;
        if (item.begin + 2 < item.end && t_[size_t(item.begin + 1)].isOperator(u"."))
            tableAt = item.begin + 2;
        if (!isName(t_[size_t(tableAt)]))
            continue;
        const QString table = sqliteName(t_[size_t(tableAt)]);
        const bool aliased = tableAt + 2 == item.end && isName(last);
        if (tableAt + 1 != item.end && !aliased)
            continue;
        block.items.push_back({aliased ? sqliteName(last) : table, table});
    }
}

int Scopes::blockAt(int k) const
{
    for (int b = int(blocks_.size()) - 1; b >= 0; --b) {
        if (blocks_[size_t(b)].start <= k && k < blocks_[size_t(b)].end)
            return b;
    }
    return -1;
}

Scopes::Origin Scopes::originOf(int k) const
{
    Origin origin;
    if (k < 0 || k >= int(t_.size()) || !isName(t_[size_t(k)]))
        return origin;
    const bool qualified = k + 2 < int(t_.size()) && t_[size_t(k + 1)].isOperator(u".") && isName(t_[size_t(k + 2)]);
    const QString qualifier = qualified ? sqliteName(t_[size_t(k)]) : QString();
    origin.column = sqliteName(t_[size_t(qualified ? k + 2 : k)]);
    for (int b = blockAt(k); b >= 0; b = blocks_[size_t(b)].parent) {
        const Block& block = blocks_[size_t(b)];
        if (qualified) {
            for (const Item& item : block.items) {
                if (item.name.compare(qualifier, Qt::CaseInsensitive) != 0)
                    continue;
                if (item.table.isEmpty()) {
                    origin.kind = Origin::Kind::Derived;
                    return origin;
                }
                origin.kind = Origin::Kind::Table;
                origin.tables = {item.table};
                return origin;
            }
            continue;
        }
        const bool derivedOnly = !block.items.empty() &&
                                 std::all_of(block.items.begin(), block.items.end(),
                                             [](const Item& item) { return item.table.isEmpty(); });
        if (derivedOnly && origin.tables.isEmpty()) {
            origin.kind = Origin::Kind::Derived;
            return origin;
        }
        for (const Item& item : block.items) {
            if (!item.table.isEmpty() && !origin.tables.contains(item.table))
                origin.tables << item.table;
        }
    }
    if (!origin.tables.isEmpty())
        origin.kind = Origin::Kind::Table;
    return origin;
}

bool Scopes::isAssignment(int k) const
{
    const int b = blockAt(k);
    if (b < 0)
        return false;
    const Block& block = blocks_[size_t(b)];
    if (block.setBegin < 0 || k <= block.setBegin || k >= block.setEnd)
        return false;
    int depth = 0;
    for (int i = block.setBegin + 1; i < k; ++i) {
        if (t_[size_t(i)].isOperator(u"("))
            ++depth;
        else if (t_[size_t(i)].isOperator(u")"))
            --depth;
    }
    return depth == 0;
}

}  // namespace norva::engine::sql
