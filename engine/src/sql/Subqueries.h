#pragma once

#include <QString>
#include <optional>

#include "sql/Lexer.h"

namespace norva::engine::sql {

// The first column of a query (the tokens inside a subquery's parentheses):
// its expression [begin, expressionEnd) and the item's end, alias included.
// nullopt when the query has no SELECT or the column is a '*'. A second
// column is ORA-00913, as for any subquery that must give one value.
struct Column {
    int select;
    int begin;
    int expressionEnd;
    int end;
};
std::optional<Column> firstColumn(const Tokens& query);

// Gives the first column of a query the name `name`, in place of any alias
// it had, so that a query around it can name it. False when it cannot
// (see firstColumn).
bool nameFirstColumn(Tokens& query, const QString& name);

}  // namespace norva::engine::sql
