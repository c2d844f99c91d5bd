#pragma once

#include <optional>

#include "sql/Rewriter.h"

namespace norva::engine::sql {

// The rows an UPDATE in SQLite's dialect (its final tokens, placeholders
// numbered) changes, with their new values; nullopt for any other statement
// and for an UPDATE that assigns several columns from one subquery.
std::optional<UpdatedRows> updatedRows(const Tokens& tokens);

}  // namespace norva::engine::sql
