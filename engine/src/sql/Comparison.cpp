#include "sql/Comparison.h"

#include "sql/Operands.h"
#include "sql/Rewriter.h"
#include "sql/Scopes.h"
#include "sql/TokenKit.h"

namespace norva::engine::sql {

using namespace Qt::StringLiterals;
using namespace kit;

Tokens asColumnValue(const Tokens& value, const Scopes::Origin& column)
{
    Tokens call{word(u"ORA_AS_COLUMN"_s, value.empty() ? 0 : value.front().offset), op(u"("_s)};
    call.insert(call.end(), value.begin(), value.end());
    call.insert(call.end(), {op(u","_s), text(column.column)});
    for (const QString& table : column.tables)
        call.insert(call.end(), {op(u","_s), text(table)});
    call.push_back(op(u")"_s));
    return call;
}

void rewriteComparisons(Tokens& tokens)
{
    const Tokens& t = tokens;
    if (t.empty() || definesTable(t))
        return;
    const std::vector<int> match = matchParentheses(t);
    const Scopes scopes(t, match);
    Tokens out;
    out.reserve(t.size());
    int copied = 0;  // tokens of t before this index are in `out`, or replaced
    for (int i = 0; i < int(t.size()); ++i) {
        if (!isComparisonOperator(t[size_t(i)]) || scopes.isAssignment(i))
            continue;
        const Operand left = operandBefore(t, match, i);
        const Operand right = operandAt(t, match, i + 1);
        if (left.begin < copied || left.kind == Operand::Kind::None || right.kind == Operand::Kind::None)
            continue;
        if (left.kind != Operand::Kind::Text && right.kind != Operand::Kind::Text)
            continue;
        const bool textOnLeft = left.kind == Operand::Kind::Text;
        const Operand& other = textOnLeft ? right : left;
        const Operand& literal = textOnLeft ? left : right;
        if (other.kind == Operand::Kind::Column) {
            const Scopes::Origin origin = scopes.originOf(other.begin);
            if (origin.kind == Scopes::Origin::Kind::Unknown)
                continue;
            if (origin.kind == Scopes::Origin::Kind::Table) {
                // The column stays bare, so that its index serves.
                out.insert(out.end(), t.begin() + copied, t.begin() + literal.begin);
                const Tokens value(t.begin() + literal.begin, t.begin() + literal.end);
                const Tokens call = asColumnValue(value, origin);
                out.insert(out.end(), call.begin(), call.end());
                copied = literal.end;
                continue;
            }
        }
        out.insert(out.end(), t.begin() + copied, t.begin() + left.begin);
        const bool padded = left.kind == Operand::Kind::Text && right.kind == Operand::Kind::Text;
        out.push_back(word(padded ? u"ORA_CMP_CHAR"_s : u"ORA_CMP"_s, t[size_t(left.begin)].offset));
        out.push_back(op(u"("_s));
        out.insert(out.end(), t.begin() + left.begin, t.begin() + left.end);
        out.push_back(op(u","_s));
        out.insert(out.end(), t.begin() + right.begin, t.begin() + right.end);
        out.push_back(op(u")"_s));
        out.push_back(t[size_t(i)]);
        out.push_back({TokenKind::Number, u"0"_s, 0});
        copied = right.end;
        i = right.end - 1;
    }
    if (copied == 0)
        return;
    out.insert(out.end(), t.begin() + copied, t.end());
    tokens = std::move(out);
}

}  // namespace norva::engine::sql
