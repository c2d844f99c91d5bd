#pragma once

#include <QString>

#include "sql/Lexer.h"

namespace norva::engine::sql {

// Oracle's quoted identifiers are case-sensitive ("a" is not the column A);
// SQLite folds ASCII letters in names. A quoted name with lower-case ASCII
// letters therefore goes to SQLite with a suffix that records which letters
// are lower case ("Total" as "Total§01111"), which no other spelling shares;
// names without lower-case letters stay as they are, so that "ID" is ID.
void encodeQuotedNames(Tokens& tokens);
QString encodedName(const QString& name);

// The name as written, from a name SQLite reports (a column heading, a name
// in an error message), whatever case the message gave its letters.
QString decodedName(const QString& name);

}  // namespace norva::engine::sql
