#pragma once

#include "sql/Lexer.h"
#include "sql/Scopes.h"

namespace norva::engine::sql {

// Oracle's comparison of a text with a number converts the text to a NUMBER
// (ORA-01722 when it is none), a text with a DATE to a DATE, and two text
// literals compare blank-padded; SQLite would order every number before
// every text. A text literal compared with a column of a table (or view)
// becomes ORA_AS_COLUMN(literal, column, tables...), converted once per
// execution by the column's declared type, so that the column stays bare and
// its index serves. Where the other side's type is known only when the row
// is read (a literal, a bind value, a computed expression, a column of a
// subquery), the comparison becomes ORA_CMP(a, b) op 0 (ORA_CMP_CHAR for two
// literals). An UPDATE's assignments are no comparisons.
void rewriteComparisons(Tokens& tokens);

// The tokens of ORA_AS_COLUMN(value, column, tables...).
Tokens asColumnValue(const Tokens& value, const Scopes::Origin& column);

}  // namespace norva::engine::sql
