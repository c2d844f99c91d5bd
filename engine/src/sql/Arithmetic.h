#pragma once

#include "sql/Lexer.h"

namespace norva::engine::sql {

// Oracle's + - * / as calls of ORA_ADD, ORA_SUB, ORA_MUL and ORA_DIV, which
// compute on decimal NUMBERs and DATEs as Oracle does (SQLite would divide
// integers as integers, add dates as numbers and divide by zero into NULL).
// Precedence and left-to-right order are kept; unary signs, '*' as a column
// list and everything that is no arithmetic pass unchanged. One pass, linear
// in the statement's size for a given nesting depth.
void rewriteArithmetic(Tokens& tokens);

}  // namespace norva::engine::sql
