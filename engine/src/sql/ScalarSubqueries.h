#pragma once

#include "sql/Lexer.h"

namespace norva::engine::sql {

// A subquery that stands for one value (in a select list, a comparison, a
// function's argument, an assignment) fails with ORA-01427 when it returns
// more than one row; SQLite would take the first. Such a subquery becomes
// (SELECT ORA_SINGLE_ROW(NORVA$ITEM) FROM (subquery)), except where one row
// at most is certain: an aggregate without GROUP BY, a query of DUAL, or
// "ROWNUM = 1". Subqueries that are sources of rows (FROM, IN, EXISTS, ANY,
// ALL, a set operator's branch, INSERT ... SELECT) are left as they are.
void rewriteScalarSubqueries(Tokens& tokens);

}  // namespace norva::engine::sql
