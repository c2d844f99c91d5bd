// Checks the rewriter adds where Oracle refuses a value that SQLite would
// take: a subquery standing for one value that returns several rows
// (ORA-01427), a TRIM character that is not one character (ORA-30001).

#include "functions/FunctionSupport.h"

namespace norva::engine::functions {

namespace {

// ORA_TRIM_CHARACTER(c): c itself, when it is one character.
Result trimCharacter(const Args& a)
{
    if (a.isNull(0))
        return {};
    if (a.text(0)->size() != 1)
        fail(30001, QStringLiteral("trim set should have only one character"));
    return a[0];
}

// ORA_SINGLE_ROW(v) over a subquery's rows: its one value, NULL over none.
struct SingleRow {
    sqlite3_value* value;
    bool seen;
};

void singleRowStep(sqlite3_context* context, int, sqlite3_value** values)
{
    auto* row = static_cast<SingleRow*>(sqlite3_aggregate_context(context, sizeof(SingleRow)));
    if (!row)
        return sqlite3_result_error_nomem(context);
    if (row->seen) {
        static const char message[] = "ORA-01427: single-row subquery returns more than one row";
        sqlite3_result_error(context, message, int(sizeof message - 1));
        return;
    }
    row->seen = true;
    row->value = sqlite3_value_dup(values[0]);
}

void singleRowFinal(sqlite3_context* context)
{
    auto* row = static_cast<SingleRow*>(sqlite3_aggregate_context(context, 0));
    if (!row || !row->value) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_value(context, row->value);
    sqlite3_value_free(row->value);
    row->value = nullptr;
}

const FunctionDef definitions[] = {
    {"ORA_TRIM_CHARACTER", 1, 1, trimCharacter},
};

}  // namespace

std::span<const FunctionDef> checkFunctions()
{
    return definitions;
}

void registerSingleRow(sqlite3* db)
{
    sqlite3_create_function_v2(db, "ORA_SINGLE_ROW", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                               singleRowStep, singleRowFinal, nullptr);
}

}  // namespace norva::engine::functions
