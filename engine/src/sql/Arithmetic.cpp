#include "sql/Arithmetic.h"

#include "sql/Rewriter.h"

namespace norva::engine::sql {

using namespace Qt::StringLiterals;

namespace {

bool isArithmetic(const Token& t)
{
    return t.isOperator(u"+") || t.isOperator(u"-") || t.isOperator(u"*") || t.isOperator(u"/");
}

bool isName(const Token& t)
{
    return (t.is(TokenKind::Word) && !isReservedWord(t)) || t.is(TokenKind::QuotedIdentifier);
}

bool isValue(const Token& t)
{
    return t.is(TokenKind::String) || t.is(TokenKind::Number) || t.is(TokenKind::Placeholder) || t.isWord(u"NULL");
}

class ArithmeticRewriter {
public:
    explicit ArithmeticRewriter(const Tokens& tokens) : t_(tokens), match_(matchParentheses(tokens)) {}

    Tokens run()
    {
        Tokens out;
        out.reserve(t_.size());
        sequence(0, int(t_.size()), out);
        return out;
    }

private:
    // Copies [begin, end) to `out`, each chain of operands joined by
    // arithmetic operators turned into nested calls.
    void sequence(int begin, int end, Tokens& out)
    {
        int i = begin;
        while (i < end) {
            Tokens first;
            int next = operand(i, end, first);
            if (next < 0) {
                out.push_back(t_[size_t(i)]);
                ++i;
                continue;
            }
            std::vector<Tokens> operands;
            std::vector<QString> operators;
            while (next + 1 < end && isArithmetic(t_[size_t(next)])) {
                Tokens following;
                const int after = operand(next + 1, end, following);
                if (after < 0)
                    break;
                operators.push_back(t_[size_t(next)].text);
                operands.push_back(std::move(following));
                next = after;
            }
            emitChain(first, operators, operands, out);
            i = next;
        }
    }

    // One operand starting at `i` (with any unary signs) into `out`; the
    // index after it, or -1 when no operand starts there.
    int operand(int i, int end, Tokens& out)
    {
        int k = i;
        while (k < end && (t_[size_t(k)].isOperator(u"-") || t_[size_t(k)].isOperator(u"+")))
            ++k;
        if (k >= end)
            return -1;
        const Token& first = t_[size_t(k)];
        const bool starts = first.isOperator(u"(") || first.isWord(u"CASE") || isName(first) || isValue(first);
        if (!starts)
            return -1;
        out.insert(out.end(), t_.begin() + i, t_.begin() + k);  // the signs
        if (first.isOperator(u"("))
            return group(k, out);
        if (first.isWord(u"CASE")) {
            const int caseEnd = matchingEnd(k, end);
            if (caseEnd < 0)
                return -1;
            out.push_back(first);
            sequence(k + 1, caseEnd, out);
            out.push_back(t_[size_t(caseEnd)]);
            return caseEnd + 1;
        }
        if (isValue(first)) {
            out.push_back(first);
            return k + 1;
        }
        out.push_back(first);
        ++k;
        while (k + 1 < end && t_[size_t(k)].isOperator(u".") &&
               (isName(t_[size_t(k + 1)]) || t_[size_t(k + 1)].isOperator(u"*"))) {
            out.push_back(t_[size_t(k)]);
            out.push_back(t_[size_t(k + 1)]);
            k += 2;
        }
        if (k < end && t_[size_t(k)].isOperator(u"(")) {
            k = group(k, out);
            if (k + 1 < end && t_[size_t(k)].isWord(u"OVER") && t_[size_t(k + 1)].isOperator(u"(")) {
                out.push_back(t_[size_t(k)]);
                k = group(k + 1, out);
            }
        }
        return k;
    }

    // "( ... )" at `open`, its inside rewritten; the index after it.
    int group(int open, Tokens& out)
    {
        const int close = match_[size_t(open)];
        out.push_back(t_[size_t(open)]);
        sequence(open + 1, close, out);
        out.push_back(t_[size_t(close)]);
        return close + 1;
    }

    int matchingEnd(int caseIndex, int end) const
    {
        int depth = 0;
        for (int k = caseIndex; k < end; ++k) {
            if (t_[size_t(k)].isOperator(u"(")) {
                k = match_[size_t(k)];
            } else if (t_[size_t(k)].isWord(u"CASE")) {
                ++depth;
            } else if (t_[size_t(k)].isWord(u"END") && --depth == 0) {
                return k;
            }
        }
        return -1;
    }

    // a op1 b op2 c ...: '*' and '/' before '+' and '-', each level from the
    // left. The calls' names go first, outermost first, so the chain is
    // written once.
    static void emitChain(const Tokens& first, const std::vector<QString>& operators,
                          const std::vector<Tokens>& operands, Tokens& out)
    {
        // Split into terms at '+' and '-'.
        std::vector<size_t> termStarts{0};  // operand index (0 = first) where each term begins
        for (size_t k = 0; k < operators.size(); ++k) {
            if (operators[k] == u"+" || operators[k] == u"-")
                termStarts.push_back(k + 1);
        }
        const auto operandAt = [&](size_t index) -> const Tokens& { return index == 0 ? first : operands[index - 1]; };
        const auto callName = [](const QString& op) {
            return op == u"+" ? u"ORA_ADD"_s : op == u"-" ? u"ORA_SUB"_s : op == u"*" ? u"ORA_MUL"_s : u"ORA_DIV"_s;
        };
        const Token open{TokenKind::Operator, u"("_s, 0};
        const Token close{TokenKind::Operator, u")"_s, 0};
        const Token comma{TokenKind::Operator, u","_s, 0};
        for (size_t term = termStarts.size() - 1; term >= 1; --term) {
            out.push_back({TokenKind::Word, callName(operators[termStarts[term] - 1]), 0});
            out.push_back(open);
        }
        for (size_t term = 0; term < termStarts.size(); ++term) {
            const size_t from = termStarts[term];
            const size_t to = term + 1 < termStarts.size() ? termStarts[term + 1] : operators.size() + 1;
            if (term > 0)
                out.push_back(comma);
            for (size_t k = to - 1; k > from; --k) {
                out.push_back({TokenKind::Word, callName(operators[k - 1]), 0});
                out.push_back(open);
            }
            const Tokens& head = operandAt(from);
            out.insert(out.end(), head.begin(), head.end());
            for (size_t k = from + 1; k < to; ++k) {
                out.push_back(comma);
                out.insert(out.end(), operandAt(k).begin(), operandAt(k).end());
                out.push_back(close);
            }
            if (term > 0)
                out.push_back(close);
        }
    }

    const Tokens& t_;
    const std::vector<int> match_;
};

}  // namespace

void rewriteArithmetic(Tokens& tokens)
{
    // Table definitions keep SQLite's own arithmetic in their defaults and
    // checks, so that the file stays readable without the engine; a view's
    // query is a query like any other.
    if (definesTable(tokens))
        return;
    tokens = ArithmeticRewriter(tokens).run();
}

}  // namespace norva::engine::sql
