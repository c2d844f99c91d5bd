#pragma once

#include <vector>

#include "sql/Lexer.h"

namespace norva::engine::sql {

// One operand of a comparison, in the tokens [begin, end), as far as the
// rewriter can tell its type: a text or number literal, a bind value, a
// column (possibly qualified), or a function call (the arithmetic and
// concatenation passes leave every computed value as one). None: anything
// else, left as it is.
struct Operand {
    enum class Kind { None, Text, Number, Bound, Column, Computed };
    int begin = -1;
    int end = -1;
    Kind kind = Kind::None;

    bool isLiteral() const { return kind == Kind::Text || kind == Kind::Number; }
};

// The operand that ends just before `at`.
Operand operandBefore(const Tokens& t, const std::vector<int>& match, int at);
// The operand that starts at `at`.
Operand operandAt(const Tokens& t, const std::vector<int>& match, int at);

bool isComparisonOperator(const Token& t);

}  // namespace norva::engine::sql
