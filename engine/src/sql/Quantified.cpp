#include "sql/Quantified.h"

#include "norva/engine/Errors.h"
#include "sql/Comparison.h"
#include "sql/Operands.h"
#include "sql/Rewriter.h"
#include "sql/Scopes.h"
#include "sql/Subqueries.h"
#include "sql/TokenKit.h"

namespace norva::engine::sql {

using namespace Qt::StringLiterals;
using namespace kit;

namespace {

// SQLite takes at most 127 arguments; longer lists are split into calls
// joined by OR (ANY) or AND (ALL), which keep the three-valued answer.
constexpr int valuesPerCall = 120;

bool startsQuery(const Tokens& t, int k)
{
    return k < int(t.size()) && (t[size_t(k)].isWord(u"SELECT") || t[size_t(k)].isWord(u"WITH"));
}

int matchingCase(const Tokens& t, int end)
{
    int depth = 0;
    for (int k = end; k >= 0; --k) {
        if (t[size_t(k)].isWord(u"END"))
            ++depth;
        else if (t[size_t(k)].isWord(u"CASE") && --depth == 0)
            return k;
    }
    return -1;
}

// The first token of the value that ends just before `at`: a literal, a
// column, a call, a CASE or a parenthesised expression; -1 for none.
int valueStartBefore(const Tokens& t, const std::vector<int>& match, int at)
{
    const int last = at - 1;
    if (last < 0)
        return -1;
    if (t[size_t(last)].isWord(u"END"))
        return matchingCase(t, last);
    if (t[size_t(last)].isWord(u"NULL"))
        return last;
    if (t[size_t(last)].isOperator(u")")) {
        const int open = match[size_t(last)];
        const Operand call = operandBefore(t, match, at);
        return call.kind == Operand::Kind::Computed ? call.begin : open;
    }
    const Operand o = operandBefore(t, match, at);
    return o.kind == Operand::Kind::None ? -1 : o.begin;
}

Tokens slice(const Tokens& t, int begin, int end)
{
    return Tokens(t.begin() + begin, t.begin() + end);
}

Tokens quantifiedCall(const QString& comparison, bool all, const Tokens& x, const std::vector<Tokens>& values)
{
    Tokens out;
    const bool split = values.size() > size_t(valuesPerCall);
    if (split)
        out.push_back(op(u"("_s));
    for (size_t from = 0; from < values.size() || from == 0; from += valuesPerCall) {
        if (from > 0)
            out.push_back(word(all ? u"AND"_s : u"OR"_s));
        out.insert(out.end(), {word(u"ORA_QUANTIFIED"_s), op(u"("_s), text(comparison), op(u","_s),
                               text(all ? u"ALL"_s : u"ANY"_s), op(u","_s)});
        out.insert(out.end(), x.begin(), x.end());
        for (size_t k = from; k < std::min(values.size(), from + valuesPerCall); ++k) {
            out.push_back(op(u","_s));
            out.insert(out.end(), values[k].begin(), values[k].end());
        }
        out.push_back(op(u")"_s));
        if (values.empty())
            break;
    }
    if (split)
        out.push_back(op(u")"_s));
    return out;
}

// "x op ANY|ALL (subquery)" over the subquery's values; nullopt when its
// column cannot be named.
std::optional<Tokens> quantifiedRows(const QString& comparison, bool all, const Tokens& x, Tokens query)
{
    if (!nameFirstColumn(query, u"NORVA$ITEM"_s))
        return std::nullopt;
    Tokens out{word(u"ORA_QUANTIFIED_ROWS"_s), op(u"("_s), text(comparison), op(u","_s), text(all ? u"ALL"_s : u"ANY"_s),
               op(u","_s)};
    out.insert(out.end(), x.begin(), x.end());
    out.insert(out.end(), {op(u","_s), op(u"("_s), word(u"SELECT"_s), word(u"ORA_ROWS"_s), op(u"("_s),
                           quoted(u"NORVA$ITEM"_s), op(u")"_s), word(u"FROM"_s), op(u"("_s)});
    out.insert(out.end(), query.begin(), query.end());
    out.insert(out.end(), {op(u")"_s), op(u")"_s), op(u")"_s)});
    return out;
}

class Rewriting {
public:
    explicit Rewriting(Tokens& t) : t_(t) {}

    // Rewrites the form whose keyword is at `i`; true when the tokens changed.
    bool at(int i)
    {
        const Token& token = t_[size_t(i)];
        if (token.isWord(u"IN") && i + 1 < int(t_.size()) && t_[size_t(i + 1)].isOperator(u"("))
            return in(i);
        if (token.isWord(u"BETWEEN"))
            return between(i);
        if ((token.isWord(u"ANY") || token.isWord(u"SOME") || token.isWord(u"ALL")) && i > 0 &&
            isComparisonOperator(t_[size_t(i - 1)]) && i + 1 < int(t_.size()) && t_[size_t(i + 1)].isOperator(u"("))
            return quantifier(i);
        return false;
    }

private:
    void refresh()
    {
        match_ = matchParentheses(t_);
        scopes_.emplace(t_, match_);
    }

    void replace(int begin, int end, const Tokens& with)
    {
        t_.erase(t_.begin() + begin, t_.begin() + end);
        t_.insert(t_.begin() + begin, with.begin(), with.end());
    }

    Operand itemOperand(Range r) const
    {
        const Operand o = operandAt(t_, match_, r.begin);
        return o.end == r.end ? o : Operand{};
    }

    // Whether a text literal among the operands meets values whose type
    // shows only at run time; a table's column is the exception, handled by
    // converting the literals.
    struct Mix {
        bool text = false;
        bool allText = true;
    };
    Mix mixOf(const std::vector<Operand>& operands) const
    {
        Mix mix;
        for (const Operand& o : operands) {
            mix.text = mix.text || o.kind == Operand::Kind::Text;
            mix.allText = mix.allText && o.kind == Operand::Kind::Text;
        }
        return mix;
    }

    // The literals of `values` converted for x's column; nullopt when x is
    // no table's column.
    std::optional<Tokens> convertedForColumn(const Operand& x, Range whole, const std::vector<Operand>& values)
    {
        if (x.kind != Operand::Kind::Column)
            return std::nullopt;
        const Scopes::Origin origin = scopes_->originOf(x.begin);
        if (origin.kind != Scopes::Origin::Kind::Table)
            return std::nullopt;
        Tokens out;
        int copied = whole.begin;
        for (const Operand& v : values) {
            if (v.kind != Operand::Kind::Text)
                continue;
            out.insert(out.end(), t_.begin() + copied, t_.begin() + v.begin);
            const Tokens call = asColumnValue(slice(t_, v.begin, v.end), origin);
            out.insert(out.end(), call.begin(), call.end());
            copied = v.end;
        }
        out.insert(out.end(), t_.begin() + copied, t_.begin() + whole.end);
        return out;
    }

    bool unresolvedColumn(const Operand& o) const
    {
        return o.kind == Operand::Kind::Column && scopes_->originOf(o.begin).kind == Scopes::Origin::Kind::Unknown;
    }

    bool in(int i)
    {
        refresh();
        const bool negated = i > 0 && t_[size_t(i - 1)].isWord(u"NOT");
        const int leftEnd = negated ? i - 1 : i;
        const Operand x = operandBefore(t_, match_, leftEnd);
        const int close = match_[size_t(i + 1)];
        if (x.kind == Operand::Kind::None || x.begin < 0)
            return false;
        Tokens replacement;
        if (startsQuery(t_, i + 2)) {
            if (!x.isLiteral())
                return false;  // SQLite's IN keeps its index
            auto rows = quantifiedRows(u"="_s, false, slice(t_, x.begin, x.end), slice(t_, i + 2, close));
            if (!rows)
                return false;
            replacement = std::move(*rows);
        } else {
            std::vector<Operand> values;
            std::vector<Tokens> valueTokens;
            for (const Range& r : splitAtCommas(t_, match_, i + 2, close)) {
                values.push_back(itemOperand(r));
                valueTokens.push_back(slice(t_, r.begin, r.end));
            }
            std::vector<Operand> all = values;
            all.push_back(x);
            const Mix mix = mixOf(all);
            if (!mix.text || mix.allText || unresolvedColumn(x))
                return false;
            if (auto converted = convertedForColumn(x, {i + 2, close}, values)) {
                replace(i + 2, close, *converted);
                return true;
            }
            replacement = quantifiedCall(u"="_s, false, slice(t_, x.begin, x.end), valueTokens);
        }
        if (negated)
            replacement.insert(replacement.begin(), word(u"NOT"_s));
        replace(x.begin, close + 1, replacement);
        return true;
    }

    bool between(int i)
    {
        refresh();
        const bool negated = i > 0 && t_[size_t(i - 1)].isWord(u"NOT");
        const Operand x = operandBefore(t_, match_, negated ? i - 1 : i);
        const Operand low = operandAt(t_, match_, i + 1);
        if (x.kind == Operand::Kind::None || x.begin < 0 || low.kind == Operand::Kind::None ||
            low.end >= int(t_.size()) || !t_[size_t(low.end)].isWord(u"AND"))
            return false;
        const Operand high = operandAt(t_, match_, low.end + 1);
        if (high.kind == Operand::Kind::None)
            return false;
        const Mix mix = mixOf({x, low, high});
        if (!mix.text || mix.allText || unresolvedColumn(x))
            return false;
        if (auto converted = convertedForColumn(x, {i + 1, high.end}, {low, high})) {
            replace(i + 1, high.end, *converted);
            return true;
        }
        Tokens call{word(u"ORA_BETWEEN"_s), op(u"("_s)};
        call.insert(call.end(), t_.begin() + x.begin, t_.begin() + x.end);
        call.push_back(op(u","_s));
        call.insert(call.end(), t_.begin() + low.begin, t_.begin() + low.end);
        call.push_back(op(u","_s));
        call.insert(call.end(), t_.begin() + high.begin, t_.begin() + high.end);
        call.push_back(op(u")"_s));
        if (negated)
            call.insert(call.begin(), word(u"NOT"_s));
        replace(x.begin, high.end, call);
        return true;
    }

    bool quantifier(int i)
    {
        refresh();
        const QString comparison = t_[size_t(i - 1)].text;
        const bool all = t_[size_t(i)].isWord(u"ALL");
        const int close = match_[size_t(i + 1)];
        const int xBegin = valueStartBefore(t_, match_, i - 1);
        if (xBegin < 0)
            throw OracleError(ora::MissingExpression, u"missing expression"_s);
        const Tokens x = slice(t_, xBegin, i - 1);
        if (startsQuery(t_, i + 2)) {
            // IN and NOT IN are these very comparisons, and keep SQLite's index.
            const bool isIn = !all && comparison == u"=";
            const bool notIn = all && (comparison == u"<>" || comparison == u"!=");
            if (isIn || notIn) {
                Tokens in;
                if (notIn)
                    in.push_back(word(u"NOT"_s));
                in.push_back(word(u"IN"_s, t_[size_t(i)].offset));
                replace(i - 1, i + 1, in);
                return true;
            }
            auto rows = quantifiedRows(comparison, all, x, slice(t_, i + 2, close));
            if (!rows)
                throw OracleError(ora::MissingExpression, u"missing expression"_s);
            replace(xBegin, close + 1, *rows);
            return true;
        }
        std::vector<Tokens> values;
        for (const Range& r : splitAtCommas(t_, match_, i + 2, close)) {
            if (r.end <= r.begin)
                throw OracleError(ora::MissingExpression, u"missing expression"_s);
            values.push_back(slice(t_, r.begin, r.end));
        }
        replace(xBegin, close + 1, quantifiedCall(comparison, all, x, values));
        return true;
    }

    Tokens& t_;
    std::vector<int> match_;
    std::optional<Scopes> scopes_;
};

}  // namespace

void rewriteQuantifiedComparisons(Tokens& tokens)
{
    if (tokens.empty() || definesTable(tokens))
        return;
    Rewriting rewriting(tokens);
    // From the end, so that a form inside another's operands is done first
    // and the positions before it stay put.
    for (int i = int(tokens.size()) - 1; i >= 0; --i) {
        const Token& token = tokens[size_t(i)];
        if (token.isWord(u"IN") || token.isWord(u"BETWEEN") || token.isWord(u"ANY") || token.isWord(u"SOME") ||
            token.isWord(u"ALL"))
            rewriting.at(i);
        i = std::min(i, int(tokens.size()));  // a form may have become shorter
    }
}

}  // namespace norva::engine::sql
