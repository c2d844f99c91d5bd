#include "sql/Comparison.h"

#include "sql/Rewriter.h"

namespace norva::engine::sql {

using namespace Qt::StringLiterals;

namespace {

bool isComparison(const Token& t)
{
    return t.isOperator(u"=") || t.isOperator(u"<>") || t.isOperator(u"!=") || t.isOperator(u"<") ||
           t.isOperator(u"<=") || t.isOperator(u">") || t.isOperator(u">=");
}

bool isName(const Token& t)
{
    return (t.is(TokenKind::Word) && !isReservedWord(t)) || t.is(TokenKind::QuotedIdentifier);
}

bool isLiteral(const Token& t)
{
    return t.is(TokenKind::String) || t.is(TokenKind::Number);
}

// An operand of a comparison: [begin, end) and what it is.
struct Operand {
    int begin = -1;
    int end = -1;
    enum class Kind { None, Text, Number, Column, Computed } kind = Kind::None;
};

// The operand that ends just before `at`.
Operand leftOf(const Tokens& t, const std::vector<int>& match, int at)
{
    Operand o;
    o.end = at;
    int j = at - 1;
    if (j < 0)
        return o;
    if (isLiteral(t[size_t(j)])) {
        o.begin = j;
        o.kind = t[size_t(j)].is(TokenKind::String) ? Operand::Kind::Text : Operand::Kind::Number;
        return o;
    }
    bool call = false;
    if (t[size_t(j)].isOperator(u")")) {
        j = match[size_t(j)];
        if (j < 1 || !isName(t[size_t(j - 1)]))
            return o;  // a parenthesised expression or subquery: left alone
        --j;
        call = true;
    } else if (!isName(t[size_t(j)])) {
        return o;
    }
    while (j >= 2 && t[size_t(j - 1)].isOperator(u".") && isName(t[size_t(j - 2)]))
        j -= 2;
    o.begin = j;
    o.kind = call ? Operand::Kind::Computed : Operand::Kind::Column;
    return o;
}

// The operand that starts at `at`.
Operand rightOf(const Tokens& t, const std::vector<int>& match, int at)
{
    Operand o;
    o.begin = at;
    const int n = int(t.size());
    if (at >= n)
        return o;
    if (isLiteral(t[size_t(at)])) {
        o.end = at + 1;
        o.kind = t[size_t(at)].is(TokenKind::String) ? Operand::Kind::Text : Operand::Kind::Number;
        return o;
    }
    if (!isName(t[size_t(at)]))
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

// For each WHERE and HAVING clause, whether its query block reads a single
// subquery ("FROM ( ... ) [alias] WHERE"), by parenthesis depth.
class Blocks {
public:
    Blocks(const Tokens& t, const std::vector<int>& match) : t_(t), match_(match) {}

    void enter(int i)
    {
        const Token& token = t_[size_t(i)];
        if (token.isOperator(u"(")) {
            overSubquery_.push_back(false);
        } else if (token.isOperator(u")")) {
            if (overSubquery_.size() > 1)
                overSubquery_.pop_back();
        } else if (token.isWord(u"WHERE")) {
            overSubquery_.back() = readsSubquery(i);
        } else if (token.isWord(u"GROUP") || token.isWord(u"ORDER") || token.isWord(u"UNION") ||
                   token.isWord(u"MINUS") || token.isWord(u"EXCEPT") || token.isWord(u"INTERSECT")) {
            overSubquery_.back() = false;
        }
    }

    bool overSubquery() const { return overSubquery_.back(); }

private:
    bool readsSubquery(int where) const
    {
        int j = where - 1;
        if (j >= 0 && isName(t_[size_t(j)]))
            --j;  // the alias
        if (j < 0 || !t_[size_t(j)].isOperator(u")"))
            return false;
        const int open = match_[size_t(j)];
        return open >= 1 && t_[size_t(open - 1)].isWord(u"FROM");
    }

    const Tokens& t_;
    const std::vector<int>& match_;
    std::vector<bool> overSubquery_{false};
};

bool needsOraclesComparison(const Operand& a, const Operand& b, bool overSubquery)
{
    if (a.kind == Operand::Kind::None || b.kind == Operand::Kind::None)
        return false;
    if (a.kind != Operand::Kind::Text && b.kind != Operand::Kind::Text)
        return false;
    const Operand& other = a.kind == Operand::Kind::Text ? b : a;
    return other.kind != Operand::Kind::Column || overSubquery;
}

}  // namespace

void rewriteComparisons(Tokens& tokens)
{
    const Tokens& t = tokens;
    if (t.empty() || definesTable(t))
        return;
    const std::vector<int> match = matchParentheses(t);
    Blocks blocks(t, match);
    Tokens out;
    out.reserve(t.size());
    int copied = 0;  // tokens of t before this index are in `out`, or replaced
    for (int i = 0; i < int(t.size()); ++i) {
        blocks.enter(i);
        if (!isComparison(t[size_t(i)]))
            continue;
        const Operand left = leftOf(t, match, i);
        const Operand right = rightOf(t, match, i + 1);
        if (left.begin < copied || !needsOraclesComparison(left, right, blocks.overSubquery()))
            continue;
        out.insert(out.end(), t.begin() + copied, t.begin() + left.begin);
        const bool padded = left.kind == Operand::Kind::Text && right.kind == Operand::Kind::Text;
        out.push_back({TokenKind::Word, padded ? u"ORA_CMP_CHAR"_s : u"ORA_CMP"_s, t[size_t(left.begin)].offset});
        out.push_back({TokenKind::Operator, u"("_s, 0});
        out.insert(out.end(), t.begin() + left.begin, t.begin() + left.end);
        out.push_back({TokenKind::Operator, u","_s, 0});
        out.insert(out.end(), t.begin() + right.begin, t.begin() + right.end);
        out.push_back({TokenKind::Operator, u")"_s, 0});
        out.push_back(t[size_t(i)]);
        out.push_back({TokenKind::Number, u"0"_s, 0});
        copied = right.end;
        for (int k = i + 1; k < right.end; ++k)
            blocks.enter(k);
        i = right.end - 1;
    }
    if (copied == 0)
        return;
    out.insert(out.end(), t.begin() + copied, t.end());
    tokens = std::move(out);
}

}  // namespace norva::engine::sql
