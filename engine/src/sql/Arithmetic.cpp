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
    // left. A level of one operator is its binary call, as in ORA_ADD(a, b);
    // a longer level is one call with its operators spelled first, as in
    // ORA_ARITH('+-', a, b, c), since SQLite's parser has room for only a few
    // dozen calls nested in one another.
    static void emitChain(const Tokens& first, const std::vector<QString>& operators,
                          const std::vector<Tokens>& operands, Tokens& out)
    {
        const auto operandAt = [&](size_t index) -> const Tokens& { return index == 0 ? first : operands[index - 1]; };
        if (operators.empty()) {
            out.insert(out.end(), first.begin(), first.end());
            return;
        }
        std::vector<Tokens> terms;
        QString termOperators;
        size_t from = 0;
        for (size_t k = 0; k <= operators.size(); ++k) {
            if (k < operators.size() && operators[k] != u"+" && operators[k] != u"-")
                continue;
            std::vector<Tokens> factors;
            QString factorOperators;
            for (size_t f = from; f <= k; ++f) {
                factors.push_back(operandAt(f));
                if (f > from)
                    factorOperators += operators[f - 1];
            }
            Tokens term;
            emitLevel(factors, factorOperators, term);
            terms.push_back(std::move(term));
            if (k < operators.size())
                termOperators += operators[k];
            from = k + 1;
        }
        emitLevel(terms, termOperators, out);
    }

    // The operands of one precedence level joined by its operators.
    static void emitLevel(const std::vector<Tokens>& operands, const QString& operators, Tokens& out)
    {
        if (operators.isEmpty()) {
            out.insert(out.end(), operands.front().begin(), operands.front().end());
            return;
        }
        const Token open{TokenKind::Operator, u"("_s, 0};
        const Token close{TokenKind::Operator, u")"_s, 0};
        const Token comma{TokenKind::Operator, u","_s, 0};
        if (operators.size() == 1) {
            out.push_back({TokenKind::Word, binaryCall(operators.front()), 0});
            out.push_back(open);
            appendArgument(operands[0], out);
            out.push_back(comma);
            appendArgument(operands[1], out);
            out.push_back(close);
            return;
        }
        // SQLite takes at most 127 arguments in a call: a longer level is
        // split into calls whose first operand is the call before.
        constexpr qsizetype perCall = 100;
        const qsizetype calls = (operators.size() + perCall - 1) / perCall;
        for (qsizetype call = calls - 1; call >= 0; --call) {
            out.push_back({TokenKind::Word, u"ORA_ARITH"_s, 0});
            out.push_back(open);
            out.push_back({TokenKind::String, operators.mid(call * perCall, perCall), 0});
            out.push_back(comma);
        }
        appendArgument(operands[0], out);
        for (qsizetype k = 0; k < operators.size(); ++k) {
            out.push_back(comma);
            appendArgument(operands[size_t(k + 1)], out);
            if ((k + 1) % perCall == 0 || k + 1 == operators.size())
                out.push_back(close);
        }
    }

    static QString binaryCall(QChar op)
    {
        return op == u'+' ? u"ORA_ADD"_s : op == u'-' ? u"ORA_SUB"_s : op == u'*' ? u"ORA_MUL"_s : u"ORA_DIV"_s;
    }

    // An operand as an argument of a call: the parentheses of "(a + b)" go,
    // as the call's own keep it together, so that nesting costs SQLite's
    // parser one level rather than two. A subquery keeps them.
    static void appendArgument(const Tokens& operand, Tokens& out)
    {
        if (isUnwrappable(operand)) {
            out.insert(out.end(), operand.begin() + 1, operand.end() - 1);
            return;
        }
        out.insert(out.end(), operand.begin(), operand.end());
    }

    static bool isUnwrappable(const Tokens& operand)
    {
        if (operand.size() < 3 || !operand.front().isOperator(u"(") || !operand.back().isOperator(u")"))
            return false;
        if (operand[1].isWord(u"SELECT") || operand[1].isWord(u"WITH"))
            return false;
        int depth = 0;
        for (size_t k = 0; k < operand.size(); ++k) {
            if (operand[k].isOperator(u"("))
                ++depth;
            else if (operand[k].isOperator(u")") && --depth == 0 && k + 1 < operand.size())
                return false;  // "(a) ... (b)": the first group ends before the operand does
            else if (depth == 1 && operand[k].isOperator(u","))
                return false;  // a list of values
        }
        return true;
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
