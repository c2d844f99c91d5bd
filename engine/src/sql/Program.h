#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "sql/Lexer.h"
#include "sql/Rewriter.h"

namespace norva::engine {

// One step of an anonymous PL/SQL block.
struct BlockStep {
    enum class Kind { Sql, Commit, Rollback, Call, Nothing };
    Kind kind = Kind::Nothing;
    sql::CompiledSql sql;  // Sql: the statement; Call: "SELECT arg1, arg2, ..." (empty text without arguments)
    QString routine;       // Call: dotted upper-case name
    int argumentCount = 0;
    sql::Position position{1, 1};
    bool writes = false;  // may change the database file
};

// A statement compiled once from the suite's text and run as often as needed.
class Program {
public:
    enum class Kind {
        Nothing,         // empty text
        Sql,             // one SQLite statement
        Block,           // BEGIN ... END;
        Commit,
        Rollback,
        SetRole,         // SET ROLE name IDENTIFIED BY password
        CreateRole,      // CREATE ROLE name IDENTIFIED BY password
        CreateSessionTable,  // CREATE GLOBAL TEMPORARY TABLE ... ON COMMIT PRESERVE ROWS
        CreateIndex,         // kept for every session when its table is session-private
    };

    Kind kind = Kind::Nothing;
    QStringList parameters;  // distinct placeholder names, upper case
    sql::CompiledSql sql;    // Sql, CreateSessionTable (as a CREATE TEMP TABLE)
    std::vector<BlockStep> steps;
    QString name;            // role, session table or index
    QString table;           // CreateIndex: the indexed table
    QString password;        // role password; never shown in any message
    bool writes = false;     // Block: a step may change the database file
};

// Compiles one statement or block. Throws OracleError for what Oracle would
// refuse at parse time.
Program compile(const QString& text);

}  // namespace norva::engine
