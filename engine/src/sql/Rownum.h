#pragma once

#include "sql/Lexer.h"

namespace norva::engine::sql {

// ROWNUM numbers the rows of a query block as they pass its WHERE clause,
// before the block groups, removes duplicates or sorts them. A condition
// "ROWNUM op n" (or "n op ROWNUM") joined to the rest of the WHERE clause by
// AND lets only the first rows through, so "= 2" and "> 1" let none: the
// block stops after that many rows. A block that groups its rows (aggregates,
// GROUP BY, DISTINCT) reads its FROM clause through a subquery holding the
// limit, so that a COUNT over no row is still the one row 0; any other block
// becomes a subquery with the limit, before an ORDER BY of its own or of an
// outer block. ROWNUM elsewhere is the row's number in that same order.
void rewriteRownum(Tokens& tokens);

}  // namespace norva::engine::sql
