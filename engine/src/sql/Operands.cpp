#include "sql/Operands.h"

#include "sql/Rewriter.h"
#include "sql/TokenKit.h"

namespace norva::engine::sql {

using namespace kit;

namespace {

Operand::Kind literalKind(const Token& t)
{
    if (t.is(TokenKind::String))
        return Operand::Kind::Text;
    if (t.is(TokenKind::Number))
        return Operand::Kind::Number;
    if (t.is(TokenKind::Placeholder))
        return Operand::Kind::Bound;
    return Operand::Kind::None;
}

// ROWNUM is no column: its conditions are the ROWNUM pass's, which reads a
// text beside it as the number it must be.
bool isRownum(const Tokens& t, int k)
{
    return t[size_t(k)].isWord(u"ROWNUM") && !(k > 0 && t[size_t(k - 1)].isOperator(u"."));
}

}  // namespace

bool isComparisonOperator(const Token& t)
{
    return t.isOperator(u"=") || t.isOperator(u"<>") || t.isOperator(u"!=") || t.isOperator(u"<") ||
           t.isOperator(u"<=") || t.isOperator(u">") || t.isOperator(u">=");
}

Operand operandBefore(const Tokens& t, const std::vector<int>& match, int at)
{
    Operand o;
    o.end = at;
    int j = at - 1;
    if (j < 0)
        return o;
    if (const auto kind = literalKind(t[size_t(j)]); kind != Operand::Kind::None) {
        o.begin = j;
        o.kind = kind;
        return o;
    }
    bool call = false;
    if (t[size_t(j)].isOperator(u")")) {
        j = match[size_t(j)];
        if (j < 1 || !isName(t[size_t(j - 1)]))
            return o;  // a parenthesised expression or subquery: left alone
        --j;
        call = true;
    } else if (!isName(t[size_t(j)]) || isRownum(t, j)) {
        return o;
    }
    while (j >= 2 && t[size_t(j - 1)].isOperator(u".") && isName(t[size_t(j - 2)]))
        j -= 2;
    o.begin = j;
    o.kind = call ? Operand::Kind::Computed : Operand::Kind::Column;
    return o;
}

Operand operandAt(const Tokens& t, const std::vector<int>& match, int at)
{
    Operand o;
    o.begin = at;
    const int n = int(t.size());
    if (at >= n)
        return o;
    if (const auto kind = literalKind(t[size_t(at)]); kind != Operand::Kind::None) {
        o.end = at + 1;
        o.kind = kind;
        return o;
    }
    if (!isName(t[size_t(at)]) || isRownum(t, at))
        return o;
    int k = at + 1;
    while (k + 1 < n && t[size_t(k)].isOperator(u".") && isName(t[size_t(k + 1)]))
        k += 2;
    o.kind = Operand::Kind::Column;
    if (k < n && t[size_t(k)].isOperator(u"(")) {
        k = match[size_t(k)] + 1;
        if (k < n && t[size_t(k)].isWord(u"OVER"))
            return Operand{};  // an analytic function: left alone
        o.kind = Operand::Kind::Computed;
    }
    o.end = k;
    return o;
}

}  // namespace norva::engine::sql
