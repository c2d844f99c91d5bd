#pragma once

#include "sql/Lexer.h"

namespace norva::engine::sql {

// IN, BETWEEN and the comparisons with ANY, SOME and ALL compare value by
// value as "=" and "<" do (sql/Comparison): "'02' IN (1, 2)" holds, since
// the text meets numbers and is read as one. Where a text literal meets a
// value whose type shows only at run time, the form becomes
// ORA_QUANTIFIED(op, 'ANY' | 'ALL', x, values...) or ORA_BETWEEN(x, low,
// high); a table's column keeps its IN or BETWEEN, with ORA_AS_COLUMN on the
// literals. "x op ANY|SOME|ALL (...)", which SQLite lacks, always becomes
// such a call; over a subquery, its rows' values are gathered by ORA_ROWS and
// compared by ORA_QUANTIFIED_ROWS, so that x stays in its own query block.
// "= ANY (subquery)" is IN and "<> ALL (subquery)" NOT IN. Over no value,
// ANY is false and ALL true; a NULL comparison makes the answer unknown
// unless another decides it.
void rewriteQuantifiedComparisons(Tokens& tokens);

}  // namespace norva::engine::sql
