#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "sql/Lexer.h"
#include "sql/Rewriter.h"

// An anonymous PL/SQL block as a tree the interpreter walks. Expressions and
// SQL statements stay SQL: they run through SQLite with the engine's
// functions, the block's variables bound as parameters, so that a value
// computed in PL/SQL is the value the same expression has in a query.
namespace norva::engine::plsql {

// What a parameter of a compiled text stands for.
struct Reference {
    enum class Kind {
        Host,       // a placeholder of the block's caller: `index` in the program's parameters
        Variable,   // the variable in slot `index`
        Field,      // field `name` of the record in slot `index`
        Attribute,  // `name` (FOUND, NOTFOUND, ROWCOUNT, ISOPEN) of cursor `index`; -1 is SQL
        SqlCode,
        SqlErrm,
    };
    Kind kind = Kind::Host;
    int index = 0;
    QString name;
};

// A text run through SQLite: a whole statement, or "SELECT expr" for an
// expression of the block.
struct Sql {
    int id = -1;  // the native statement's place in the running statement's cache
    sql::CompiledSql compiled;
    std::vector<Reference> references;  // one per ?k
    sql::Position position{1, 1};
    // An expression's: the statement or declaration it belongs to, and where
    // its plain names stand, so that a name SQLite does not know is reported
    // where Oracle's compiler reports an undeclared identifier.
    sql::Position statement{1, 1};
    bool declaration = false;
    QHash<QString, sql::Position> names;

    // A SQL statement's plain names that are the block's variables unless a
    // column of that name is in scope: a column wins, as in Oracle. Which
    // are columns shows as the statement is first prepared (`resolved`,
    // kept with the tree: a connection runs one statement at a time).
    struct Candidate {
        size_t token;    // in `tokens`
        sql::Token word;  // as written
    };
    std::vector<Candidate> candidates;
    sql::Tokens tokens;                      // with every candidate as its variable
    QHash<QString, Reference> placeholders;  // what each parameter name stands for
    struct Resolution {
        sql::CompiledSql compiled;
        std::vector<Reference> references;
    };
    mutable std::shared_ptr<const Resolution> resolved;
};

struct Expression {
    // A lone variable or literal needs no trip through SQLite.
    enum class Shape { Sql, Value, Reference };
    Shape shape = Shape::Sql;
    Sql sql;
    QVariant value;
    Reference reference;
    sql::Position position{1, 1};
};

// Where an assignment, INTO or FETCH puts a value.
struct Target {
    int slot = -1;
    QString field;  // a record's field, or empty for the whole variable
    sql::Position position{1, 1};
};

struct Type {
    enum class Kind { Any, Number, Integer, PlsInteger, Text, Char, Date, Boolean, Record };
    Kind kind = Kind::Any;
    int length = -1;     // Text, Char
    int precision = -1;  // Number
    int scale = -1;      // Number; -1 when not given
    QString table;       // Record of a table's row (%ROWTYPE), resolved as the block starts
    int cursor = -1;     // Record of a cursor's row
};

struct Variable {
    QString name;
    Type type;
    bool constant = false;
    bool notNull = false;
    bool readOnly = false;  // a FOR loop's index
    std::unique_ptr<Expression> initial;
};

struct Cursor {
    QString name;
    std::vector<int> parameters;  // their slots
    std::vector<std::unique_ptr<Expression>> defaults;
    Sql query;
};

// An exception a handler can name: an Oracle error by its code, or a
// user-declared one by its number (with the code PRAGMA EXCEPTION_INIT gave
// it, if any).
struct ExceptionName {
    int code = 0;  // Oracle's error number, positive; 0 for a user exception without one
    int user = 0;  // the user exception's number; 0 for the predefined ones
};

struct Statement;
using Statements = std::vector<std::unique_ptr<Statement>>;

struct Handler {
    std::vector<ExceptionName> names;  // empty: WHEN OTHERS
    Statements body;
};

struct Block {
    std::vector<int> variables;  // slots declared here, initialised in order as the block starts
    Statements body;
    std::vector<Handler> handlers;
};

struct Branch {
    std::unique_ptr<Expression> condition;  // a condition, or a CASE statement's value
    Statements body;
};

struct Statement {
    enum class Kind {
        Null,
        Block,
        Assign,
        If,
        Case,
        Loop,
        Exit,
        Continue,
        Return,
        Sql,
        Commit,
        Rollback,
        Savepoint,
        RollbackTo,
        Call,
        Output,  // DBMS_OUTPUT.PUT_LINE, PUT, NEW_LINE, ENABLE, DISABLE
        RaiseApplicationError,
        Raise,
        Open,
        Fetch,
        Close,
        ExecuteImmediate,
    };
    enum class LoopKind { Basic, While, Range, Query, Cursor };

    Kind kind = Kind::Null;
    sql::Position position{1, 1};
    QString label;  // a loop's or block's label; Exit/Continue: the loop they leave
    QString name;   // procedure, output routine, savepoint
    bool writes = false;
    bool writesAfter = false;  // Commit, Rollback: whether anything that runs later may write

    std::unique_ptr<Block> block;
    std::vector<Target> targets;  // Assign, INTO of SELECT / RETURNING / FETCH / EXECUTE IMMEDIATE
    std::vector<std::unique_ptr<Expression>> expressions;  // Assign value, call arguments, USING values
    std::unique_ptr<Expression> condition;  // While, Exit/Continue WHEN, Case selector, dynamic text
    std::vector<Branch> branches;           // If, Case
    Statements otherwise;                   // If, Case: ELSE
    bool hasElse = false;
    Sql sql;                                 // Sql, Call's arguments as one SELECT
    bool query = false;                      // Sql: SELECT ... INTO
    bool returning = false;                  // Sql: DML ... RETURNING ... INTO
    ExceptionName exception;                 // Raise; a re-raise when both are 0
    bool reraise = false;

    LoopKind loopKind = LoopKind::Basic;
    int index = -1;  // Range/Query/Cursor: the loop's variable; Open/Fetch/Close: the cursor
    bool reverse = false;
    std::unique_ptr<Expression> low, high;
    Statements body;
};

// A parsed block and what its running needs to size.
struct Tree {
    Block block;
    std::vector<Variable> variables;  // by slot
    std::vector<Cursor> cursors;
    int sqlCount = 0;  // native statements the block may prepare
    bool writes = false;
    // Every SQLite text of the block, for the engine's tests and tools.
    QStringList texts;
};

}  // namespace norva::engine::plsql
