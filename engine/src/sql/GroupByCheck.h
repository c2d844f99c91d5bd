#pragma once

#include "sql/Lexer.h"

namespace norva::engine::sql {

// Oracle refuses a grouped query whose select list shows a column that is
// neither grouped nor inside an aggregate (ORA-00979); SQLite would show the
// column of some row of the group. Checks the upper-cased tokens of one
// statement.
void checkGroupedColumns(const Tokens& tokens);

}  // namespace norva::engine::sql
