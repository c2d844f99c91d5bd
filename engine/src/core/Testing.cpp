/*
 * Gives tests two entry points: the SQLite statements that an Oracle text compiles to, and Oracle
 * function registration on a bare SQLite connection.
 */
#include "norva/engine/Testing.h"

#include "functions/OracleFunctions.h"
#include "sql/Program.h"

namespace norva::engine {

QStringList sqliteStatements(const QString& oracleText)
{
    const Program program = compile(oracleText);
    QStringList statements;
    if (!program.sql.text.isEmpty())
        statements.append(program.sql.text);
    // A block's texts follow the single statement's text, in the order the block holds them.
    if (program.block)
        statements.append(program.block->texts);
    return statements;
}

void addOracleFunctions(sqlite3* db)
{
    registerOracleFunctions(db);
}

}  // namespace norva::engine
