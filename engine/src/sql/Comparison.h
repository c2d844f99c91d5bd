#pragma once

#include "sql/Lexer.h"

namespace norva::engine::sql {

// Oracle's comparison of a text with a number converts the text to a NUMBER
// (ORA-01722 when it is none), and two text literals compare blank-padded;
// SQLite would order every number before every text. A comparison with a
// text literal becomes ORA_CMP(a, b) op 0 (ORA_CMP_CHAR for two literals)
// where the other side's type is known only when the row is read: a literal,
// a computed expression, or a column of a query over a subquery (what a
// search dialog's filter compares with). A plain column of a table keeps
// SQLite's comparison, which its declared type already converts for, so that
// its index still serves.
void rewriteComparisons(Tokens& tokens);

}  // namespace norva::engine::sql
