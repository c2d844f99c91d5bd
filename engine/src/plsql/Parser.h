#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "plsql/Tree.h"

namespace norva::engine::plsql {

// Parses an anonymous block (DECLARE ... BEGIN ... END, its tokens without
// the final ';' or '/'). The caller's placeholders are added to
// `parameters` in order of first use. What Oracle's compiler refuses throws
// OracleError ORA-06550 with the line and column of the offending token.
std::shared_ptr<const Tree> parse(const QString& text, const sql::Tokens& tokens, QStringList& parameters);

// ORA-06550 as Oracle's PL/SQL compiler words it: the error at a position,
// then the statement it made the compiler ignore.
[[noreturn]] void compilationError(sql::Position at, const QString& error, const QString& consequence);

}  // namespace norva::engine::plsql
