// What an Oracle text becomes for SQLite, seen through the engine's testing
// view: one statement for SQL, one per statement or call of a block, none for
// what the engine carries out itself.
#include <gtest/gtest.h>

#include <QStringList>

#include "norva/engine/Errors.h"
#include "norva/engine/Routines.h"
#include "norva/engine/Testing.h"

using namespace norva::engine;
using namespace Qt::StringLiterals;

namespace {

struct Case {
    const char* what;
    QString oracle;
    QStringList sqlite;
};

TEST(SqliteStatements, EachTextBecomesTheStatementsSqliteRuns)
{
    Routines::addProcedure(u"NORVA.PKG_REWRITE.LOG"_s, 2, 2, [](Connection&, const QVariantList&) { return QVariant(); });
    const Case cases[] = {
        {"a query", u"SELECT CODIGO FROM NORVA_FIS.EMPRESA WHERE NOME = :nome"_s,
         {u"SELECT CODIGO FROM \"NORVA_FIS.EMPRESA\" WHERE NOME = ?1"_s}},
        // A lone literal or variable needs no SQLite statement; a computed
        // argument is one SELECT, a variable in it a parameter.
        {"a block",
         u"DECLARE n NUMBER := 1;\nBEGIN\n  DELETE NORVA_FIS.EMPRESA WHERE CODIGO = n;\n  COMMIT;\n"
         u"  NORVA.PKG_REWRITE.LOG(7, UPPER(:NOME));\nEND;"_s,
         {u"DELETE FROM \"NORVA_FIS.EMPRESA\" WHERE CODIGO = ?1"_s, u"SELECT UPPER(?1) AS \"UPPER(:NOME)\""_s}},
        {"a commit", u"COMMIT"_s, {}},
        {"a role", u"SET ROLE NORVA_USER IDENTIFIED BY Segredo1"_s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sqliteStatements(c.oracle), c.sqlite);
    }
}

TEST(SqliteStatements, WhatOracleRefusesAtParseTimeThrows)
{
    try {
        sqliteStatements(u"SELECT 1 FROM DUAL; SELECT 2 FROM DUAL"_s);
        FAIL() << "two statements in one text were accepted";
    } catch (const OracleError& e) {
        EXPECT_EQ(e.text(), u"ORA-00933: SQL command not properly ended"_s);
    }
}

}  // namespace
