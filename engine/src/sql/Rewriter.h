#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "sql/Lexer.h"

namespace norva::engine::sql {

// An UPDATE as the rows it changes: SQLite checks a unique key row by row,
// Oracle once the statement has changed every row (core/WholeStatementUpdate).
struct UpdatedRows {
    QString table;         // as SQLite names it
    QStringList columns;   // the assigned columns, as SQLite names them
    // SELECT of the rows' old values (all columns), their rowid as
    // "NORVA$ROWID" and each assigned column's new value as "NORVA$SETk",
    // with the statement's placeholders.
    QString query;
};

// One statement in SQLite's dialect, placeholders numbered ?1..?n.
struct CompiledSql {
    QString text;
    QStringList parameters;  // name behind ?k at k - 1, upper case
    std::vector<int> valueIndexes;  // for each ?k, the index of its value in the program
    std::optional<UpdatedRows> update;  // an UPDATE of single columns
};

// Turns one Oracle SQL statement (its tokens, without the final ';') into
// SQLite's dialect with Oracle's results: schema-qualified names, DUAL,
// SYSDATE, '' as NULL, || with NULL as empty, DECODE and the other built-in
// functions, ROWNUM limits, Oracle's NULL ordering, DELETE without FROM,
// package functions by their dotted names and Oracle's column headings.
CompiledSql rewrite(Tokens tokens);

// SQLite text for tokens, without rewriting (used for headings and tests).
// With `spans`, also where each token's text starts and ends in it.
QString render(const Tokens& tokens, bool compact = false,
               std::vector<std::pair<qsizetype, qsizetype>>* spans = nullptr);

// For each '(' and ')' the index of its partner, -1 elsewhere. Unbalanced
// parentheses, or parentheses nested more than 1000 deep, throw OracleError.
std::vector<int> matchParentheses(const Tokens& tokens);

bool isReservedWord(const Token& token);

// CREATE or ALTER of anything but a view: a table, an index, a role.
bool definesTable(const Tokens& tokens);

}  // namespace norva::engine::sql
