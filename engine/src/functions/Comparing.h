#pragma once

// Oracle's comparison of two values of any type, shared by the comparison
// functions: a text against a NUMBER is read as a number (ORA-01722 when it is
// none), a text against a DATE as a date, two texts compare as texts.

#include <sqlite3.h>

#include <QtGlobal>
#include <optional>
#include <string_view>

namespace norva::engine::functions {

// A value as SQLite holds it, or as a list of a subquery's rows holds it. A
// text's bytes belong to whoever handed them over.
struct Comparand {
    int type = SQLITE_NULL;  // SQLITE_NULL, SQLITE_INTEGER, SQLITE_FLOAT or SQLITE_TEXT
    qint64 integer = 0;
    double real = 0;
    std::string_view text;

    static Comparand of(sqlite3_value* value);
    // Empty texts are NULL, as in Oracle.
    bool isNull() const { return type == SQLITE_NULL || (type == SQLITE_TEXT && text.empty()); }
    bool isNumber() const { return type == SQLITE_INTEGER || type == SQLITE_FLOAT; }
    bool isDate() const;
};

// -1, 0 or 1; nullopt when either side is NULL.
std::optional<int> compare(const Comparand& a, const Comparand& b);

// Whether `a op b` holds for a comparison operator ("=", "<>", "<", "<=",
// ">", ">="; "!=" and "^=" as "<>"); nullopt when unknown (a NULL side).
std::optional<bool> holds(std::string_view op, const Comparand& a, const Comparand& b);

}  // namespace norva::engine::functions
