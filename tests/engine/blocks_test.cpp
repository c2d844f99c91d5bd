// Anonymous PL/SQL blocks: statement-level atomicity, commit, binds,
// literals, comments, procedure calls and the errors they raise.
#include "EngineFixture.h"

#include <QDateTime>

#include "norva/engine/Routines.h"

using namespace norva;
using namespace norva::test;
using namespace Qt::StringLiterals;

namespace {

QVariantList lastArguments;
// The session that NORVA.PKG_TESTE.OUTRA_SESSAO starts writing in.
std::shared_ptr<engine::Connection> otherSession;

void registerBlockRoutines()
{
    static const bool done = [] {
        engine::Routines::addProcedure(u"NORVA.PKG_TESTE.GRAVA"_s, 2, 2, [](engine::Connection& c, const QVariantList& a) {
            c.execute(u"INSERT INTO NORVA_FIS.ITEM (ID, NOME) VALUES (:id, :nome)"_s, {{u"id"_s, a[0]}, {u"nome"_s, a[1]}});
            return QVariant();
        });
        engine::Routines::addProcedure(u"NORVA.PKG_TESTE.FALHA"_s, 1, 1, [](engine::Connection&, const QVariantList& a) -> QVariant {
            engine::raiseApplicationError(-20001, a[0].toString());
        });
        engine::Routines::addProcedure(u"NORVA.PKG_TESTE.GUARDA"_s, 0, 10, [](engine::Connection&, const QVariantList& a) {
            lastArguments = a;
            return QVariant();
        });
        engine::Routines::addProcedure(
            u"NORVA.PKG_TESTE.OUTRA_SESSAO"_s, 1, 1,
            [](engine::Connection&, const QVariantList& a) {
                otherSession->beginTransaction();
                otherSession->execute(u"INSERT INTO NORVA_FIS.ITEM (ID) VALUES (:id)"_s, {{u"id"_s, a[0]}});
                return QVariant();
            },
            engine::Routine::Effect::SessionOnly);
        return true;
    }();
    (void)done;
}

class Blocks : public EngineTest {
protected:
    void SetUp() override
    {
        registerBlockRoutines();
        EngineTest::SetUp();
        exec(u"CREATE TABLE NORVA_FIS.ITEM (ID NUMBER PRIMARY KEY, NOME VARCHAR2(40), DATA DATE)"_s);
        exec(u"INSERT INTO NORVA_FIS.ITEM (ID, NOME) VALUES (1, 'um')"_s);
    }

    QString ids() { return query(u"SELECT ID FROM NORVA_FIS.ITEM ORDER BY ID"_s); }
    QString idsSeenBy(const std::shared_ptr<engine::Connection>& other)
    {
        engine::Statement s(other, u"SELECT ID FROM NORVA_FIS.ITEM ORDER BY ID"_s);
        s.execute();
        return rows(s);
    }
};

// A block that writes holds the write lock from its start; after a commit
// inside it, only while a later step may still write, so that its committed
// work never waits, or fails, for another session.
TEST_F(Blocks, AfterACommitHoldsTheWriteLockOnlyWhileALaterStepMayWrite)
{
    otherSession = open(engine::Session::create());
    exec(u"BEGIN\nINSERT INTO NORVA_FIS.ITEM (ID) VALUES (2);\ncommit;\nNORVA.PKG_TESTE.OUTRA_SESSAO(3);\nEND;"_s);
    otherSession->commit();
    otherSession.reset();
    EXPECT_EQ(ids(), u"1;2;3"_s);
}

TEST_F(Blocks, CommitInsideTheBlockMakesItsWorkVisibleToOtherSessions)
{
    auto other = open(engine::Session::create());
    db_->beginTransaction();
    exec(u"BEGIN\nINSERT INTO NORVA_FIS.ITEM (ID) VALUES (2);\ncommit;\nEND;"_s);
    EXPECT_FALSE(db_->inTransaction());
    EXPECT_EQ(idsSeenBy(other), u"1;2"_s);
}

TEST_F(Blocks, WorkOfABlockInsideAnOpenTransactionStaysPrivateUntilRolledBack)
{
    auto other = open(engine::Session::create());
    db_->beginTransaction();
    exec(u"BEGIN INSERT INTO NORVA_FIS.ITEM (ID) VALUES (2); END;"_s);
    EXPECT_EQ(ids(), u"1;2"_s);
    EXPECT_EQ(idsSeenBy(other), u"1"_s);
    db_->rollback();
    EXPECT_EQ(ids(), u"1"_s);
}

TEST_F(Blocks, AFailingBlockLeavesNoneOfItsChanges)
{
    const QString error = failure(u"BEGIN INSERT INTO NORVA_FIS.ITEM (ID) VALUES (20); "
                                  u"INSERT INTO NORVA_FIS.ITEM (ID) VALUES (1); END;"_s);
    EXPECT_TRUE(error.startsWith(u"ORA-00001: unique constraint"_s)) << error.toStdString();
    EXPECT_TRUE(error.endsWith(u"ORA-06512: at line 1"_s)) << error.toStdString();
    EXPECT_EQ(ids(), u"1"_s);
}

TEST_F(Blocks, AFailingBlockKeepsTheTransactionsEarlierWork)
{
    db_->beginTransaction();
    exec(u"INSERT INTO NORVA_FIS.ITEM (ID) VALUES (30)"_s);
    failure(u"BEGIN INSERT INTO NORVA_FIS.ITEM (ID) VALUES (31); NORVA.PKG_TESTE.FALHA('x'); END;"_s);
    EXPECT_TRUE(db_->inTransaction());
    EXPECT_EQ(ids(), u"1;30"_s);
    db_->commit();
    EXPECT_EQ(ids(), u"1;30"_s);
}

TEST_F(Blocks, AProcedureRaisesItsOwnTextAndItsWorkIsUndone)
{
    const QString error = failure(u"begin\n  norva.pkg_teste.grava(21, 'x');\n  norva.pkg_teste.falha('Sem saldo na conta');\nend;"_s);
    EXPECT_EQ(error, u"ORA-20001: Sem saldo na conta\nORA-06512: at line 3"_s);
    EXPECT_EQ(ids(), u"1"_s);
}

TEST_F(Blocks, WorkCommittedBeforeAFailureInTheSameBlockStays)
{
    failure(u"BEGIN INSERT INTO NORVA_FIS.ITEM (ID) VALUES (22); COMMIT; "
            u"INSERT INTO NORVA_FIS.ITEM (ID) VALUES (23); INSERT INTO NORVA_FIS.ITEM (ID) VALUES (1); END;"_s);
    EXPECT_EQ(ids(), u"1;22"_s);
}

TEST_F(Blocks, BindsAndLiteralsReachTheProcedure)
{
    exec(u"BEGIN NORVA.PKG_TESTE.GUARDA(:n, :s, 42, 'it''s', DATE '2026-01-31', "
         u"TO_DATE('05/02/2026', 'DD/MM/YYYY'), NULL, -1.5, :n); END;"_s,
         {{u"n"_s, 3.5}, {u"S"_s, u"abc"_s}});
    ASSERT_EQ(lastArguments.size(), 9);
    EXPECT_EQ(lastArguments[0], QVariant(3.5));
    EXPECT_EQ(lastArguments[1], QVariant(u"abc"_s));
    EXPECT_EQ(lastArguments[2].toInt(), 42);
    EXPECT_EQ(lastArguments[3], QVariant(u"it's"_s));
    EXPECT_EQ(lastArguments[4], QVariant(QDateTime(QDate(2026, 1, 31), QTime(0, 0))));
    EXPECT_EQ(lastArguments[5], QVariant(QDateTime(QDate(2026, 2, 5), QTime(0, 0))));
    EXPECT_TRUE(lastArguments[6].isNull());
    EXPECT_EQ(lastArguments[7].toDouble(), -1.5);
    EXPECT_EQ(lastArguments[8], QVariant(3.5));
}

TEST_F(Blocks, ProcedureWithoutArgumentList)
{
    lastArguments = {1};
    exec(u"BEGIN NORVA.PKG_TESTE.GUARDA; END;"_s);
    EXPECT_TRUE(lastArguments.isEmpty());
}

TEST_F(Blocks, LinesJoinedWithCommentsRunAsWritten)
{
    // The lines of a multi-line statement joined as the suite sends them: each
    // "--" comment runs to the end of its own line.
    const QStringList lines = {u"BEGIN"_s,
                               u"insert into norva_fis.item(id,"_s,
                               u"nome,"_s,
                               u"data"_s,
                               u")"_s,
                               u"values(:p_id"_s,
                               u",  null--v_nome"_s,
                               u",  trunc(sysdate)"_s,
                               u");"_s,
                               u"END;"_s};
    exec(lines.join(u"\r\n"_s), {{u"P_ID"_s, 40.0}});
    EXPECT_EQ(query(u"SELECT ID, NVL(NOME, '-'), CASE WHEN DATA = TRUNC(SYSDATE) THEN 'hoje' END FROM NORVA_FIS.ITEM WHERE ID = 40"_s),
              u"40|-|hoje"_s);
}

TEST_F(Blocks, DeleteWithoutFromInsideABlock)
{
    exec(u"BEGIN DELETE NORVA_FIS.ITEM; END;"_s);
    EXPECT_EQ(ids(), u""_s);
}

struct BadBlock {
    const char16_t* sql;
    const char16_t* expectedStart;
};

const BadBlock badBlocks[] = {
    {u"BEGIN NORVA.PKG_TESTE.GRAVA(1); END;",
     u"ORA-06550: line 1, column 7:\nPLS-00306: wrong number or types of arguments in call to 'GRAVA'"},
    {u"BEGIN NORVA.PKG_TESTE.GRAVA(1, 'x') END;", u"ORA-06550: line 1, column "},
    {u"BEGIN NULL;", u"ORA-06550: line 1, column "},
    {u"BEGIN IF 1 = 1 THEN NULL; END; END;", u"ORA-06550: line 1, column 30:\nPLS-00103: Encountered the symbol \";\""},
};

void PrintTo(const BadBlock& c, std::ostream* os)
{
    *os << QString::fromUtf16(c.sql).simplified().toStdString();
}

class MalformedBlocks : public Blocks, public ::testing::WithParamInterface<BadBlock> {};

TEST_P(MalformedBlocks, AreRefusedBeforeRunningAnything)
{
    const QString error = failure(QString::fromUtf16(GetParam().sql));
    EXPECT_TRUE(error.startsWith(QString::fromUtf16(GetParam().expectedStart))) << error.toStdString();
    EXPECT_EQ(ids(), u"1"_s);
}

INSTANTIATE_TEST_SUITE_P(Blocks, MalformedBlocks, ::testing::ValuesIn(badBlocks));

}  // namespace
