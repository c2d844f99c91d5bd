#pragma once

// What the rewriting passes share about tokens: making the tokens they put
// in, and telling apart the ones they look for.

#include <QString>
#include <vector>

#include "sql/Lexer.h"

namespace norva::engine::sql::kit {

inline Token word(const QString& text, int offset = 0)
{
    return {TokenKind::Word, text, offset};
}

inline Token op(const QString& text, int offset = 0)
{
    return {TokenKind::Operator, text, offset};
}

inline Token text(const QString& value)
{
    return {TokenKind::String, value, 0};
}

inline Token quoted(const QString& name)
{
    return {TokenKind::QuotedIdentifier, name, 0};
}

inline Token number(qint64 value, int offset = 0)
{
    return {TokenKind::Number, QString::number(value), offset};
}

// A name: a word that is no reserved word, or a quoted identifier.
bool isName(const Token& t);
bool isSetOperator(const Token& t);
// A word of a join between FROM items (JOIN, LEFT, OUTER, ...).
bool isJoinWord(const Token& t);

// Tokens [begin, end).
struct Range {
    int begin;
    int end;
};

// [begin, end) split at its commas outside parentheses.
std::vector<Range> splitAtCommas(const Tokens& t, const std::vector<int>& match, int begin, int end);

// Where the statement and each parenthesised part of it start, each with
// where it ends (before its ')').
std::vector<Range> levels(const Tokens& t, const std::vector<int>& match);

// The FROM items of [begin, end), split at commas and joins; an ON or USING
// condition belongs to none.
std::vector<Range> fromItems(const Tokens& t, const std::vector<int>& match, int begin, int end);

}  // namespace norva::engine::sql::kit
