#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "sql/Lexer.h"

namespace norva::engine::sql {

// Where the columns a statement names come from: its query blocks (SELECT,
// UPDATE, DELETE), each with the items of its FROM clause (a table or view by
// name, or a subquery) and the block it sits in. Built over the upper-cased
// tokens of one statement; an index into them names a position.
class Scopes {
public:
    Scopes(const Tokens& tokens, const std::vector<int>& match);

    // What a column reference starting at `k` ("ALIAS.COLUMN" or "COLUMN")
    // reads from.
    struct Origin {
        enum class Kind {
            Unknown,   // nothing says: no FROM item by that name, or no query block
            Table,     // a table or view: the one among `tables` that has the column, inner blocks first
            Derived,   // a subquery, whose column's type shows only when the row is read
        } kind = Kind::Unknown;
        QStringList tables;  // as SQLite names them
        QString column;      // as SQLite names it
    };
    Origin originOf(int k) const;

    // Whether the "=" at `k` assigns a column in an UPDATE's SET clause.
    bool isAssignment(int k) const;

private:
    struct Item {
        QString name;   // what the block calls it: its alias, or the table's own name
        QString table;  // empty for a subquery
    };
    struct Block {
        int start = 0;
        int end = 0;
        int parent = -1;
        std::vector<Item> items;
        int setBegin = -1;  // UPDATE: the SET clause
        int setEnd = -1;
    };

    int blockAt(int k) const;
    void readItems(Block& block, int begin, int end);

    const Tokens& t_;
    const std::vector<int>& match_;
    std::vector<Block> blocks_;
};

}  // namespace norva::engine::sql
