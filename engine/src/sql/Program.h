#pragma once

#include <QString>
#include <QStringList>

#include <memory>

#include "plsql/Tree.h"
#include "sql/Lexer.h"
#include "sql/Rewriter.h"

namespace norva::engine {

// CREATE SEQUENCE's options, with Oracle's defaults filled in.
struct SequenceDefinition {
    QString name;  // upper case, dotted as written
    qint64 start = 1;
    qint64 increment = 1;
    qint64 minimum = 1;
    qint64 maximum = 1;
    bool cycle = false;
};

// A statement compiled once from the suite's text and run as often as needed.
class Program {
public:
    enum class Kind {
        Nothing,         // empty text
        Sql,             // one SQLite statement
        Block,           // [DECLARE ...] BEGIN ... END;
        Commit,
        Rollback,
        SetRole,         // SET ROLE name IDENTIFIED BY password
        CreateRole,      // CREATE ROLE name IDENTIFIED BY password
        CreateSessionTable,  // CREATE GLOBAL TEMPORARY TABLE ... ON COMMIT PRESERVE ROWS
        CreateIndex,         // kept for every session when its table is session-private
        CreateSequence,
        DropSequence,
    };

    Kind kind = Kind::Nothing;
    QStringList parameters;  // distinct placeholder names, upper case
    sql::CompiledSql sql;    // Sql, CreateSessionTable (as a CREATE TEMP TABLE)
    std::shared_ptr<const plsql::Tree> block;
    QString name;            // role, session table, index or sequence
    SequenceDefinition sequence;
    QString table;           // CreateIndex: the indexed table
    QString password;        // role password; never shown in any message
    bool writes = false;     // Block: a step may change the database file
};

// Compiles one statement or block. Throws OracleError for what Oracle would
// refuse at parse time.
Program compile(const QString& text);

}  // namespace norva::engine
