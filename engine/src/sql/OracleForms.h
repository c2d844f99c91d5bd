#pragma once

#include "sql/Lexer.h"

namespace norva::engine::sql {

// TRIM([LEADING | TRAILING | BOTH] [c] FROM s) as LTRIM, RTRIM or TRIM of s
// and c (a blank when c is omitted).
void rewriteTrimFrom(Tokens& tokens);

// Oracle's outer join marker: in "FROM a, b WHERE a.x = b.x(+)" the
// conditions that mark b's columns with (+) become "FROM a LEFT JOIN b ON
// a.x = b.x", the rest stays in WHERE. The marked columns must be qualified
// by their table's name or alias.
void rewriteOuterJoins(Tokens& tokens);

// name.NEXTVAL and name.CURRVAL (the name dotted as written, SCHEMA.NAME
// included) as ORA_NEXTVAL('NAME') and ORA_CURRVAL('NAME').
void rewriteSequenceReferences(Tokens& tokens);

}  // namespace norva::engine::sql
