#pragma once

#include "sql/Lexer.h"

namespace norva::engine::sql {

// Oracle types a CASE, a COALESCE and each column of a compound query
// (UNION, INTERSECT, MINUS) once, from their results: these must agree
// (NUMBER, character or DATE; NULL agrees with any), whichever is taken for
// a row. CASE and COALESCE fail with ORA-00932 ("expected NUMBER got CHAR"),
// a compound query with ORA-01790. Results whose type the text shows
// (literals, arithmetic, concatenation, conversions) are checked as the
// statement is compiled; a table's column is typed by its declaration when
// the statement runs (ORA_COLUMN_CLASS, checked once per execution by
// ORA_SAME_TYPES); anything else is not checked. Runs on the tokens after
// the arithmetic and concatenation passes.
void checkResultTypes(Tokens& tokens);

}  // namespace norva::engine::sql
