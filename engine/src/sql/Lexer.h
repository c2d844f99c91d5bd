#pragma once

#include <QString>
#include <vector>

namespace norva::engine::sql {

enum class TokenKind {
    Word,              // identifier or keyword, as written
    QuotedIdentifier,  // "Name": text holds the name without quotes
    String,            // 'text': text holds the content, quotes undoubled
    Number,
    Placeholder,       // :name or :1 — text holds the name without the colon
    Operator,          // || <= >= <> != := => and single punctuation
};

struct Token {
    TokenKind kind;
    QString text;
    int offset = 0;  // position in the statement's text, for error positions

    bool is(TokenKind k) const { return kind == k; }
    bool isOperator(QStringView op) const { return kind == TokenKind::Operator && text == op; }
    // A word equal, without regard to case, to an upper-case keyword.
    bool isWord(QStringView upperKeyword) const;
};

using Tokens = std::vector<Token>;

// Whether '?' outside literals and comments is a token: Oracle refuses it
// (ORA-00911); Qt's programs write it as a positional placeholder, which the
// QtSql driver finds this way before naming it.
enum class QuestionMarks { Refused, Tokens };

// Splits a statement into tokens by Oracle's lexical rules. Comments and
// blanks are dropped. An unterminated string or quoted identifier throws
// OracleError (ORA-01756 / ORA-01740).
Tokens tokenize(const QString& sql, QuestionMarks questionMarks = QuestionMarks::Refused);

// 1-based line and column of a position, as Oracle reports them in PL/SQL.
struct Position {
    int line;
    int column;
};
Position positionOf(const QString& sql, int offset);

}  // namespace norva::engine::sql
