#include "sql/ResultTypes.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "norva/engine/Errors.h"
#include "sql/Comparison.h"
#include "sql/Rewriter.h"
#include "sql/Scopes.h"
#include "sql/TokenKit.h"

namespace norva::engine::sql {

using namespace Qt::StringLiterals;
using namespace kit;

namespace {

constexpr int inconsistentDatatypes = 932;
constexpr int compoundDatatypes = 1790;

// What the text tells of a value's type.
struct ValueType {
    enum class Kind { Unknown, Null, Number, Char, Date, Column } kind = Kind::Unknown;
    Tokens probe;  // Column: ORA_COLUMN_CLASS(...), the declared type's class when the statement runs

    bool known() const { return kind == Kind::Number || kind == Kind::Char || kind == Kind::Date; }
};

QString oracleName(ValueType::Kind kind)
{
    switch (kind) {
    case ValueType::Kind::Number: return u"NUMBER"_s;
    case ValueType::Kind::Date: return u"DATE"_s;
    default: return u"CHAR"_s;
    }
}

QString classLetter(ValueType::Kind kind)
{
    switch (kind) {
    case ValueType::Kind::Number: return u"N"_s;
    case ValueType::Kind::Date: return u"D"_s;
    default: return u"C"_s;
    }
}

class Typing {
public:
    Typing(const Tokens& t, const std::vector<int>& match, const Scopes& scopes) : t_(t), match_(match), scopes_(scopes) {}

    ValueType of(Range r) const
    {
        if (r.end <= r.begin)
            return {};
        if (t_[size_t(r.begin)].isOperator(u"(") && match_[size_t(r.begin)] == r.end - 1) {
            if (r.begin + 1 < r.end && t_[size_t(r.begin + 1)].isWord(u"SELECT"))
                return {};
            return of({r.begin + 1, r.end - 1});
        }
        if (t_[size_t(r.begin)].isOperator(u"-") || t_[size_t(r.begin)].isOperator(u"+"))
            return of({r.begin + 1, r.end});
        if (r.end - r.begin == 1)
            return ofToken(r.begin);
        if (t_[size_t(r.begin)].isWord(u"CASE") && t_[size_t(r.end - 1)].isWord(u"END"))
            return firstKnown(caseResults(r));
        if (isName(t_[size_t(r.begin)])) {
            int k = r.begin + 1;
            while (k + 1 < r.end && t_[size_t(k)].isOperator(u".") && isName(t_[size_t(k + 1)]))
                k += 2;
            if (k == r.end)
                return column(r.begin);
            if (t_[size_t(k)].isOperator(u"(") && match_[size_t(k)] == r.end - 1 && k == r.begin + 1)
                return call(t_[size_t(r.begin)].text, arguments({k + 1, r.end - 1}));
        }
        return {};
    }

    // THEN and ELSE results of the CASE ... END at r.
    std::vector<Range> caseResults(Range r) const
    {
        std::vector<Range> results;
        int start = -1;
        for (int k = r.begin + 1; k < r.end; ++k) {
            const Token& token = t_[size_t(k)];
            if (token.isOperator(u"(")) {
                k = match_[size_t(k)];
                continue;
            }
            if (token.isWord(u"CASE")) {
                k = matchingEnd(k);
                continue;
            }
            const bool boundary = token.isWord(u"WHEN") || token.isWord(u"THEN") || token.isWord(u"ELSE") ||
                                  token.isWord(u"END");
            if (!boundary)
                continue;
            if (start >= 0)
                results.push_back({start, k});
            start = token.isWord(u"THEN") || token.isWord(u"ELSE") ? k + 1 : -1;
        }
        return results;
    }

    std::vector<Range> arguments(Range r) const
    {
        if (r.end <= r.begin)
            return {};
        return splitAtCommas(t_, match_, r.begin, r.end);
    }

    int matchingEnd(int caseAt) const
    {
        int depth = 0;
        for (int k = caseAt; k < int(t_.size()); ++k) {
            if (t_[size_t(k)].isOperator(u"(")) {
                k = match_[size_t(k)];
                continue;
            }
            if (t_[size_t(k)].isWord(u"CASE"))
                ++depth;
            else if (t_[size_t(k)].isWord(u"END") && --depth == 0)
                return k;
        }
        return int(t_.size()) - 1;
    }

    ValueType firstKnown(const std::vector<Range>& ranges) const
    {
        for (const Range& r : ranges) {
            const ValueType type = of(r);
            if (type.kind != ValueType::Kind::Null && type.kind != ValueType::Kind::Unknown)
                return type;
        }
        return {};
    }

private:
    ValueType ofToken(int k) const
    {
        const Token& token = t_[size_t(k)];
        if (token.is(TokenKind::Number))
            return {ValueType::Kind::Number, {}};
        if (token.is(TokenKind::String)) {
            // A DATE literal has become its stored form.
            static const QRegularExpression stored(u"^\\d{4}-\\d{2}-\\d{2} 00:00:00$"_s);
            return {stored.match(token.text).hasMatch() ? ValueType::Kind::Date : ValueType::Kind::Char, {}};
        }
        if (token.isWord(u"NULL"))
            return {ValueType::Kind::Null, {}};
        if (isName(token))
            return column(k);
        return {};
    }

    ValueType column(int k) const
    {
        const Scopes::Origin origin = scopes_.originOf(k);
        if (origin.kind != Scopes::Origin::Kind::Table)
            return {};
        ValueType type{ValueType::Kind::Column, {word(u"ORA_COLUMN_CLASS"_s), op(u"("_s), text(origin.column)}};
        for (const QString& table : origin.tables)
            type.probe.insert(type.probe.end(), {op(u","_s), text(table)});
        type.probe.push_back(op(u")"_s));
        return type;
    }

    ValueType call(const QString& name, const std::vector<Range>& args) const
    {
        static const QSet<QString> numbers = {
            u"LENGTH"_s,  u"INSTR"_s,  u"ABS"_s,    u"MOD"_s,          u"FLOOR"_s,       u"CEIL"_s,
            u"SIGN"_s,    u"POWER"_s,  u"SQRT"_s,   u"COUNT"_s,        u"SUM"_s,         u"AVG"_s,
            u"TO_NUMBER"_s, u"REGEXP_COUNT"_s, u"REGEXP_INSTR"_s, u"MONTHS_BETWEEN"_s, u"ASCII"_s,
            u"ORA_MUL"_s, u"ORA_DIV"_s, u"ORA_CMP"_s};
        static const QSet<QString> texts = {u"TO_CHAR"_s,     u"SUBSTR"_s,        u"UPPER"_s,  u"LOWER"_s,
                                            u"INITCAP"_s,     u"TRIM"_s,          u"LTRIM"_s,  u"RTRIM"_s,
                                            u"REPLACE"_s,     u"TRANSLATE"_s,     u"LPAD"_s,   u"RPAD"_s,
                                            u"CONCAT"_s,      u"ORA_CONCAT"_s,    u"CHR"_s,    u"REGEXP_SUBSTR"_s,
                                            u"REGEXP_REPLACE"_s, u"USER"_s};
        static const QSet<QString> dates = {u"SYSDATE"_s, u"TO_DATE"_s, u"ADD_MONTHS"_s, u"LAST_DAY"_s,
                                            u"NEXT_DAY"_s};
        static const QSet<QString> likeFirst = {u"NVL"_s, u"COALESCE"_s, u"GREATEST"_s, u"LEAST"_s, u"MAX"_s,
                                                u"MIN"_s, u"TRUNC"_s,    u"ROUND"_s};
        if (numbers.contains(name))
            return {ValueType::Kind::Number, {}};
        if (texts.contains(name))
            return {ValueType::Kind::Char, {}};
        if (dates.contains(name))
            return {ValueType::Kind::Date, {}};
        if (likeFirst.contains(name) && !args.empty()) {
            const ValueType first = of(args.front());
            return first.kind == ValueType::Kind::Null ? ValueType{} : first;
        }
        if (name == u"NVL2" && args.size() == 3)
            return of(args[1]);
        if (name == u"DECODE" && args.size() >= 3)
            return of(args[2]);
        if ((name == u"ORA_ADD" || name == u"ORA_SUB") && args.size() == 2) {
            const ValueType a = of(args[0]);
            const ValueType b = of(args[1]);
            if (a.kind == ValueType::Kind::Date)
                return {b.kind == ValueType::Kind::Date ? ValueType::Kind::Number : ValueType::Kind::Date, {}};
            if (name == u"ORA_ADD" && b.kind == ValueType::Kind::Date)
                return {ValueType::Kind::Date, {}};
            if (a.kind == ValueType::Kind::Number && b.kind == ValueType::Kind::Number)
                return {ValueType::Kind::Number, {}};
        }
        return {};
    }

    const Tokens& t_;
    const std::vector<int>& match_;
    const Scopes& scopes_;
};

// Checks that the types agree: what the text shows now, the columns' by the
// returned check (empty when there is nothing to check when running).
Tokens agreement(const std::vector<ValueType>& types, int code)
{
    const ValueType* expected = nullptr;
    bool columns = false;
    for (const ValueType& type : types) {
        columns = columns || type.kind == ValueType::Kind::Column;
        if (!type.known())
            continue;
        if (!expected) {
            expected = &type;
        } else if (type.kind != expected->kind) {
            if (code == compoundDatatypes)
                throw OracleError(code, u"expression must have same datatype as corresponding expression"_s);
            throw OracleError(code, u"inconsistent datatypes: expected %1 got %2"_s.arg(oracleName(expected->kind),
                                                                                      oracleName(type.kind)));
        }
    }
    if (!columns)
        return {};
    Tokens check{word(u"ORA_SAME_TYPES"_s), op(u"("_s), {TokenKind::Number, QString::number(code), 0}};
    for (const ValueType& type : types) {
        check.push_back(op(u","_s));
        if (type.kind == ValueType::Kind::Column)
            check.insert(check.end(), type.probe.begin(), type.probe.end());
        else if (type.known())
            check.push_back(text(classLetter(type.kind)));
        else
            check.push_back(word(u"NULL"_s));
    }
    check.push_back(op(u")"_s));
    return check;
}

// The select list items of the query block starting at `select`.
std::vector<Range> selectItems(const Tokens& t, const std::vector<int>& match, int select, int end)
{
    std::vector<Range> items;
    int k = select + 1;
    if (k < end && (t[size_t(k)].isWord(u"DISTINCT") || t[size_t(k)].isWord(u"UNIQUE") || t[size_t(k)].isWord(u"ALL")))
        ++k;
    int start = k;
    for (; k < end; ++k) {
        const Token& token = t[size_t(k)];
        if (token.isOperator(u"(")) {
            k = match[size_t(k)];
            continue;
        }
        if (token.isWord(u"FROM") || isSetOperator(token))
            break;
        if (token.isOperator(u",")) {
            items.push_back({start, k});
            start = k + 1;
        }
    }
    items.push_back({start, k});
    // Without its alias: "expr AS x", "expr x".
    for (Range& item : items) {
        if (item.end - item.begin >= 2 && isName(t[size_t(item.end - 1)])) {
            const Token& before = t[size_t(item.end - 2)];
            if (before.isWord(u"AS"))
                item.end -= 2;
            else if (isName(before) || before.isOperator(u")") || before.is(TokenKind::String) ||
                     before.is(TokenKind::Number) || before.isWord(u"END") || before.isWord(u"NULL"))
                item.end -= 1;
        }
    }
    return items;
}

int firstSelect(const Tokens& t, const std::vector<int>& match, int begin, int end)
{
    for (int k = begin; k < end; ++k) {
        if (t[size_t(k)].isOperator(u"(")) {
            if (k + 1 < end && (t[size_t(k + 1)].isWord(u"SELECT") || t[size_t(k + 1)].isOperator(u"(")))
                return firstSelect(t, match, k + 1, match[size_t(k)]);
            k = match[size_t(k)];
            continue;
        }
        if (t[size_t(k)].isWord(u"SELECT"))
            return k;
    }
    return -1;
}

struct Insertion {
    int at;
    Tokens tokens;
    int order = 0;
};

}  // namespace

void checkResultTypes(Tokens& t)
{
    if (t.empty() || definesTable(t))
        return;
    const auto match = matchParentheses(t);
    const Scopes scopes(t, match);
    const Typing typing(t, match, scopes);
    std::vector<Insertion> insertions;

    // CASE and COALESCE: their results, the whole expression checked by
    // ORA_TYPED(expression, check) when columns must be looked at.
    for (int k = 0; k < int(t.size()); ++k) {
        Range expression{-1, -1};
        std::vector<Range> results;
        if (t[size_t(k)].isWord(u"CASE")) {
            expression = {k, typing.matchingEnd(k) + 1};
            results = typing.caseResults(expression);
        } else if (t[size_t(k)].isWord(u"COALESCE") && k + 1 < int(t.size()) && t[size_t(k + 1)].isOperator(u"(")) {
            expression = {k, match[size_t(k + 1)] + 1};
            results = typing.arguments({k + 2, expression.end - 1});
        } else {
            continue;
        }
        std::vector<ValueType> types;
        for (const Range& r : results)
            types.push_back(typing.of(r));
        const Tokens check = agreement(types, inconsistentDatatypes);
        if (check.empty())
            continue;
        insertions.push_back({expression.begin, {word(u"ORA_TYPED"_s), op(u"("_s)}});
        Tokens closing{op(u","_s)};
        closing.insert(closing.end(), check.begin(), check.end());
        closing.push_back(op(u")"_s));
        insertions.push_back({expression.end, closing});
    }

    // NVL(column, literal) and NVL2(x, column, literal): the literal takes the
    // column's type, so that NVL(amount, 'x') fails for every row as in Oracle.
    for (int k = 0; k + 1 < int(t.size()); ++k) {
        const bool nvl = t[size_t(k)].isWord(u"NVL");
        if (!(nvl || t[size_t(k)].isWord(u"NVL2")) || !t[size_t(k + 1)].isOperator(u"("))
            continue;
        const auto args = typing.arguments({k + 2, match[size_t(k + 1)]});
        if (args.size() != (nvl ? 2u : 3u))
            continue;
        const Range typed = args[nvl ? 0 : 1];
        const Range literal = args.back();
        const bool single = literal.end - literal.begin == 1 &&
                            (t[size_t(literal.begin)].is(TokenKind::String) || t[size_t(literal.begin)].is(TokenKind::Number));
        if (!single || typed.end <= typed.begin)
            continue;
        const ValueType type = typing.of(typed);
        if (type.kind != ValueType::Kind::Column)
            continue;
        const Scopes::Origin origin = scopes.originOf(typed.begin);
        const Tokens call = asColumnValue(Tokens(t.begin() + literal.begin, t.begin() + literal.end), origin);
        insertions.push_back({literal.begin, Tokens(call.begin(), call.begin() + 2)});
        insertions.push_back({literal.end, Tokens(call.begin() + 3, call.end())});
    }

    // Compound queries: each column across the branches, the check as the
    // compound's LIMIT (a number of rows that limits nothing).
    for (const auto [start, end] : levels(t, match)) {
        std::vector<int> branches;
        for (int k = start; k < end; ++k) {
            if (t[size_t(k)].isOperator(u"(")) {
                k = match[size_t(k)];
                continue;
            }
            if (isSetOperator(t[size_t(k)]))
                branches.push_back(k);
        }
        if (branches.empty())
            continue;
        std::vector<std::vector<Range>> columns;
        int branchStart = start;
        branches.push_back(end);
        for (const int branchEnd : branches) {
            const int select = firstSelect(t, match, branchStart, branchEnd);
            if (select < 0)
                break;
            columns.push_back(selectItems(t, match, select, branchEnd));
            branchStart = branchEnd + 1;
        }
        if (columns.size() != branches.size())
            continue;
        // ORA_SAME_TYPES gives -1, so that the LIMIT of their sum limits nothing.
        Tokens limit{word(u"LIMIT"_s)};
        for (size_t c = 0; c < columns.front().size(); ++c) {
            std::vector<ValueType> types;
            for (const auto& branch : columns) {
                if (c < branch.size())
                    types.push_back(typing.of(branch[c]));
            }
            const Tokens check = agreement(types, compoundDatatypes);
            if (check.empty())
                continue;
            if (limit.size() > 1)
                limit.push_back(op(u"+"_s));
            limit.insert(limit.end(), check.begin(), check.end());
        }
        if (limit.size() > 1)
            insertions.push_back({end, limit});
    }
    if (insertions.empty())
        return;
    // From the end; of two at one place, the one found first ends up first.
    for (size_t i = 0; i < insertions.size(); ++i)
        insertions[i].order = int(i);
    std::sort(insertions.begin(), insertions.end(), [](const Insertion& a, const Insertion& b) {
        return a.at != b.at ? a.at > b.at : a.order > b.order;
    });
    for (const Insertion& insertion : insertions)
        t.insert(t.begin() + insertion.at, insertion.tokens.begin(), insertion.tokens.end());
}

}  // namespace norva::engine::sql
