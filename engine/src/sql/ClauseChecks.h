#pragma once

#include "sql/Lexer.h"

namespace norva::engine::sql {

// What Oracle refuses about where things stand in a query, checked on the
// upper-cased tokens of one statement before any rewriting (SQLite would run
// some of it, or fail with a message of its own):
// - a window function (an analytic call, "f(...) OVER (...)") anywhere but a
//   select list or an ORDER BY: ORA-30483;
// - the ORDER BY of a compound query (UNION, INTERSECT, MINUS) names its
//   columns by the first branch's names or by position: a name only a later
//   branch has is ORA-00904.
void checkClauses(const Tokens& tokens);

}  // namespace norva::engine::sql
