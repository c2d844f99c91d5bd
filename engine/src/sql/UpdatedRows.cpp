#include "sql/UpdatedRows.h"

#include "sql/TokenKit.h"

namespace norva::engine::sql {

using namespace Qt::StringLiterals;
using namespace kit;

std::optional<UpdatedRows> updatedRows(const Tokens& t)
{
    if (t.size() < 4 || !t[0].isWord(u"UPDATE"))
        return std::nullopt;
    const auto match = matchParentheses(t);
    int set = 1;
    while (set < int(t.size()) && !t[size_t(set)].isWord(u"SET"))
        ++set;
    // UPDATE table [alias] SET ...
    if (set == int(t.size()) || set < 2 || set > 3 || !isName(t[1]) || (set == 3 && !isName(t[2])))
        return std::nullopt;
    UpdatedRows rows;
    rows.table = t[1].text;
    const Token source = t[size_t(set - 1)];
    Tokens select{word(u"SELECT"_s), source, op(u"."_s), op(u"*"_s), op(u","_s), source, op(u"."_s), word(u"ROWID"_s),
                  word(u"AS"_s), quoted(u"NORVA$ROWID"_s)};
    int k = set + 1;
    while (k < int(t.size()) && !t[size_t(k)].isWord(u"WHERE")) {
        // column = value
        if (k + 2 >= int(t.size()) || !isName(t[size_t(k)]) || !t[size_t(k + 1)].isOperator(u"="))
            return std::nullopt;
        int end = k + 2;
        for (; end < int(t.size()); ++end) {
            if (t[size_t(end)].isOperator(u"(")) {
                end = match[size_t(end)];
                continue;
            }
            if (t[size_t(end)].isOperator(u",") || t[size_t(end)].isWord(u"WHERE"))
                break;
        }
        rows.columns << t[size_t(k)].text;
        select.insert(select.end(), {op(u","_s), op(u"("_s)});
        select.insert(select.end(), t.begin() + k + 2, t.begin() + end);
        select.insert(select.end(), {op(u")"_s), word(u"AS"_s), quoted(u"NORVA$SET"_s + QString::number(rows.columns.size()))});
        k = end < int(t.size()) && t[size_t(end)].isOperator(u",") ? end + 1 : end;
    }
    if (rows.columns.isEmpty())
        return std::nullopt;
    select.push_back(word(u"FROM"_s));
    select.insert(select.end(), t.begin() + 1, t.begin() + set);
    select.insert(select.end(), t.begin() + k, t.end());
    rows.query = render(select);
    return rows;
}

}  // namespace norva::engine::sql
