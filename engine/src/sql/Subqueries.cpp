#include "sql/Subqueries.h"

#include "norva/engine/Errors.h"
#include "sql/Rewriter.h"
#include "sql/TokenKit.h"

namespace norva::engine::sql {

using namespace Qt::StringLiterals;
using namespace kit;

std::optional<Column> firstColumn(const Tokens& query)
{
    const auto match = matchParentheses(query);
    int select = -1;
    for (int k = 0; k < int(query.size()); ++k) {
        if (query[size_t(k)].isOperator(u"(") && !(k + 1 < int(query.size()) && query[size_t(k + 1)].isWord(u"SELECT"))) {
            k = match[size_t(k)];  // a WITH clause's queries
            continue;
        }
        if (query[size_t(k)].isWord(u"SELECT")) {
            select = k;
            break;
        }
    }
    if (select < 0)
        return std::nullopt;
    int first = select + 1;
    if (first < int(query.size()) &&
        (query[size_t(first)].isWord(u"DISTINCT") || query[size_t(first)].isWord(u"UNIQUE") ||
         query[size_t(first)].isWord(u"ALL")))
        ++first;
    int end = first;
    for (; end < int(query.size()); ++end) {
        if (query[size_t(end)].isOperator(u"(")) {
            end = match[size_t(end)];
            continue;
        }
        if (query[size_t(end)].isOperator(u","))
            throw OracleError(913, u"too many values"_s);
        if (query[size_t(end)].isWord(u"FROM") || query[size_t(end)].isOperator(u")"))
            break;
    }
    if (end <= first || query[size_t(end - 1)].isOperator(u"*"))
        return std::nullopt;
    int expressionEnd = end;
    if (end - first >= 2 && isName(query[size_t(end - 1)])) {
        const Token& before = query[size_t(end - 2)];
        if (before.isWord(u"AS"))
            expressionEnd = end - 2;
        else if (isName(before) || before.isOperator(u")") || before.is(TokenKind::String) ||
                 before.is(TokenKind::Number) || before.isWord(u"END") || before.isWord(u"NULL"))
            expressionEnd = end - 1;
    }
    return Column{select, first, expressionEnd, end};
}

bool nameFirstColumn(Tokens& query, const QString& name)
{
    const auto column = firstColumn(query);
    if (!column)
        return false;
    query.erase(query.begin() + column->expressionEnd, query.begin() + column->end);
    query.insert(query.begin() + column->expressionEnd,
                 {Token{TokenKind::Word, u"AS"_s, 0}, Token{TokenKind::QuotedIdentifier, name, 0}});
    return true;
}

}  // namespace norva::engine::sql
