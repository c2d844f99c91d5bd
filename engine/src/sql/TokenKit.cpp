#include "sql/TokenKit.h"

#include "sql/Rewriter.h"

namespace norva::engine::sql::kit {

bool isName(const Token& t)
{
    return (t.is(TokenKind::Word) && !isReservedWord(t)) || t.is(TokenKind::QuotedIdentifier);
}

bool isSetOperator(const Token& t)
{
    return t.isWord(u"UNION") || t.isWord(u"INTERSECT") || t.isWord(u"EXCEPT") || t.isWord(u"MINUS");
}

bool isJoinWord(const Token& t)
{
    return t.isWord(u"JOIN") || t.isWord(u"LEFT") || t.isWord(u"RIGHT") || t.isWord(u"INNER") ||
           t.isWord(u"FULL") || t.isWord(u"CROSS") || t.isWord(u"OUTER") || t.isWord(u"NATURAL");
}

std::vector<Range> splitAtCommas(const Tokens& t, const std::vector<int>& match, int begin, int end)
{
    std::vector<Range> parts;
    int start = begin;
    for (int k = begin; k < end; ++k) {
        if (t[size_t(k)].isOperator(u"(")) {
            k = match[size_t(k)];
        } else if (t[size_t(k)].isOperator(u",")) {
            parts.push_back({start, k});
            start = k + 1;
        }
    }
    parts.push_back({start, end});
    return parts;
}

std::vector<Range> levels(const Tokens& t, const std::vector<int>& match)
{
    std::vector<Range> found{{0, int(t.size())}};
    for (int k = 0; k < int(t.size()); ++k) {
        if (t[size_t(k)].isOperator(u"("))
            found.push_back({k + 1, match[size_t(k)]});
    }
    return found;
}

std::vector<Range> fromItems(const Tokens& t, const std::vector<int>& match, int begin, int end)
{
    std::vector<Range> items;
    int itemBegin = begin;
    bool inCondition = false;
    auto close = [&](int itemEnd) {
        if (!inCondition && itemEnd > itemBegin)
            items.push_back({itemBegin, itemEnd});
    };
    for (int k = begin; k < end; ++k) {
        const Token& token = t[size_t(k)];
        if (token.isOperator(u"(")) {
            k = match[size_t(k)];
            continue;
        }
        if (token.isOperator(u",") || isJoinWord(token) || token.isWord(u"ON") || token.isWord(u"USING")) {
            close(k);
            inCondition = token.isWord(u"ON") || token.isWord(u"USING");
            itemBegin = k + 1;
        }
    }
    close(end);
    return items;
}

}  // namespace norva::engine::sql::kit
