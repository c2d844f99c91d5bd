// The posting procedure's run log: one row per committed, failed or stopped
// run, holding what the run did as the journal tells it.
#include <QDate>
#include <QDateTime>
#include <chrono>
#include <thread>

#include "PostingFixture.h"
#include "RawFile.h"
#include "norva/engine/Routines.h"
#include "norva/suite/RunLog.h"

using namespace norva;
using namespace norva::test;
using namespace Qt::StringLiterals;

namespace {

class RunLog : public Posting {
protected:
    // The run log's rows, without the times of their start and end.
    QString log(const QString& columns = u"USUARIO, CODIGO_EMPRESA, CHAVE_FILIAL, DATA_INICIAL, DATA_FINAL, "
                                         u"ID_ORIGEM, SITUACAO, MENSAGEM"_s)
    {
        suite::waitForRunLog();
        return query(u"SELECT %1 FROM NORVA_FIS.LOG_CONTABILIZACAO ORDER BY ID_LOG"_s.arg(columns));
    }

    QString counts(const QString& where = u"1 = 1"_s)
    {
        suite::waitForRunLog();
        return query(u"SELECT LANCAMENTOS_REMOVIDOS, REMOVIDOS_CANCELADOS, LANCAMENTOS_GERADOS, TOTAL_DEBITO, "
                     u"TOTAL_CREDITO FROM NORVA_FIS.LOG_CONTABILIZACAO WHERE %1 ORDER BY ID_LOG"_s.arg(where));
    }

    QString inconsistencyCounts()
    {
        return query(u"SELECT INC_DADOS_INVALIDOS, INC_EXERCICIO_ENCERRADO, INC_SEM_EXERCICIO, "
                     u"INC_ALTERADO_APOS_ENCERRAMENTO, INC_JA_CONTABILIZADO, INC_CADASTRO, INC_LANCAMENTO_REMOVIDO "
                     u"FROM NORVA_FIS.LOG_CONTABILIZACAO ORDER BY ID_LOG"_s);
    }

    // What the journal holds above an entry number: entries, debit and
    // credit totals.
    QString journalAbove(const QString& entry)
    {
        return query(u"SELECT COUNT(DISTINCT ID_LANCAMENTO), SUM(DECODE(NATUREZA, 'D', VALOR)), "
                     u"SUM(DECODE(NATUREZA, 'C', VALOR)) FROM NORVA_FIS.LANCAMENTO_CONTABIL_ITEM "
                     u"WHERE ID_LANCAMENTO > :e"_s,
                     {{u"e"_s, entry}});
    }

    QString lastEntry() { return query(u"SELECT NVL(MAX(ID_LANCAMENTO), 0) FROM NORVA_FIS.LANCAMENTO_CONTABIL"_s); }
};

TEST_F(RunLog, ACommittedRunLogsWhatItRemovedAndPosted)
{
    ASSERT_EQ(post(1, 0, marchFirst, marchLast), QString());
    EXPECT_EQ(log(), u"NORVA|1|0|2025-03-01 00:00:00|2025-03-31 00:00:00|0|CONTABILIZADO|<null>"_s);
    EXPECT_EQ(counts(), u"0|0|3|390.5|390.5"_s);
    EXPECT_EQ(journalAbove(u"0"_s), u"3|390.5|390.5"_s);

    // The re-run removes the three entries, the cancelled movement's among them.
    exec(u"UPDATE NORVA_FIS.INTEGRACAO_CONTABIL SET SITUACAO = 'C' WHERE ID_INTEGRACAO_CONTABIL = 102"_s);
    const QString before = lastEntry();
    ASSERT_EQ(post(1, 0, marchFirst, marchLast), QString());
    EXPECT_EQ(counts(u"ID_LOG = 2"_s), u"3|1|2|140|140"_s);
    EXPECT_EQ(journalAbove(before), u"2|140|140"_s);
}

TEST_F(RunLog, CountsTheInconsistenciesByKind)
{
    insert({201, 1, 0, 2, u"2024-12-20"_s, 5.0, Caixa, Vendas});   // pending in the closed year
    insert({202, 1, 0, 2, u"2026-01-10"_s, 5.0, Caixa, Vendas});   // no fiscal year
    insert({203, 1, 0, 2, u"2025-03-20"_s, 5.0, Unknown, Vendas});  // account
    insert({204, 1, 0, 2, u"2025-03-21"_s, 5.0, Caixa, Vendas});
    ASSERT_EQ(writeAroundTheEngine(path_, u"UPDATE \"NORVA_FIS.INTEGRACAO_CONTABIL\" SET VALOR = 'abc' "
                                           u"WHERE ID_INTEGRACAO_CONTABIL = 204"_s),
              QString());
    // 205 posted in 2024 while it was open, then its value changed; 206 too,
    // then re-dated into 2025; 103 posted at branch 1, then moved to the head
    // office, where the run moves its entry.
    insert({205, 1, 0, 2, u"2024-06-10"_s, 5.0, Caixa, Vendas});
    insert({206, 1, 0, 2, u"2024-06-11"_s, 5.0, Caixa, Vendas});
    exec(u"UPDATE NORVA_FIS.ENCERRAMENTO_EXERCICIO SET DATA_CANCELAMENTO = SYSDATE WHERE ID_ENCERRAMENTO_EXERCICIO = 1"_s);
    ASSERT_EQ(post(1, 0, QDate(2024, 6, 1), QDate(2024, 6, 30)), QString());
    exec(u"UPDATE NORVA_FIS.ENCERRAMENTO_EXERCICIO SET DATA_CANCELAMENTO = NULL WHERE ID_ENCERRAMENTO_EXERCICIO = 1"_s);
    exec(u"UPDATE NORVA_FIS.INTEGRACAO_CONTABIL SET VALOR = 6 WHERE ID_INTEGRACAO_CONTABIL = 205"_s);
    exec(u"UPDATE NORVA_FIS.INTEGRACAO_CONTABIL SET DATA_MOVIMENTO = DATE '2025-03-25' "
         u"WHERE ID_INTEGRACAO_CONTABIL = 206"_s);
    ASSERT_EQ(post(1, 0, marchFirst, marchLast), QString());
    exec(u"UPDATE NORVA_FIS.INTEGRACAO_CONTABIL SET ID_FILIAL = NULL WHERE ID_INTEGRACAO_CONTABIL = 103"_s);
    exec(u"DELETE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_s);

    ASSERT_EQ(post(1, 1, QDate(2024, 12, 1), QDate(2026, 1, 31)), QString());
    EXPECT_EQ(inconsistencyCounts().split(u';').last(), u"1|1|1|1|1|1|1"_s);
    EXPECT_EQ(query(u"SELECT COUNT(*) FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_s), u"7"_s);
}

TEST_F(RunLog, AFailedRunIsLoggedAfterItsBlockIsRolledBack)
{
    const QString failure = post(99, 0, marchFirst, marchLast);
    EXPECT_TRUE(failure.startsWith(u"ORA-20001: A empresa 99 não está cadastrada."_s));
    // The procedure's own text, without the caller's call stack.
    EXPECT_EQ(log(), u"NORVA|99|0|2025-03-01 00:00:00|2025-03-31 00:00:00|0|FALHOU|"
                     u"ORA-20001: A empresa 99 não está cadastrada."_s);
    EXPECT_EQ(counts(), u"0|0|0|0|0"_s);
}

TEST_F(RunLog, AFailedRunOutlivesTheRollbackOfItsCallersTransaction)
{
    // The caller holds the file with work of its own when the run fails.
    db_->beginTransaction();
    exec(u"UPDATE NORVA_FIS.INTEGRACAO_CONTABIL SET VALOR = 101 WHERE ID_INTEGRACAO_CONTABIL = 101"_s);
    EXPECT_FALSE(post(1, 0, QDate(2025, 4, 1), marchLast).isEmpty());
    db_->rollback();
    EXPECT_TRUE(log(u"SITUACAO, MENSAGEM"_s)
                    .startsWith(u"FALHOU|ORA-20001: O período inicial não pode ser maior que o final."_s));
    EXPECT_EQ(query(u"SELECT VALOR FROM NORVA_FIS.INTEGRACAO_CONTABIL WHERE ID_INTEGRACAO_CONTABIL = 101"_s),
              u"100"_s);
}

// Another session takes the file right after the failure and keeps it
// longer than a statement's usual wait: the row waits for it, says so, and is
// written once the file is free.
TEST_F(RunLog, AFailedRunsRowWaitsAsLongAsAnotherSessionWrites)
{
    static QStringList warnings;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { warnings << message; });
    auto other = engine::Connection::open(path_, engine::Session::create());
    other->beginTransaction();
    other->execute(u"UPDATE NORVA_FIS.INTEGRACAO_CONTABIL SET VALOR = VALOR WHERE ID_INTEGRACAO_CONTABIL = 101"_s);
    // The procedure itself, outside a block, fails on reading its arguments
    // and so never needs the file that the other session holds.
    const auto generate = engine::Routines::find(u"NORVA_FIS.PKG_CONTABILIZACAO.GERA_CONTABILIZACAO"_s);
    ASSERT_TRUE(generate);
    EXPECT_THROW(generate->body(*db_, {99, 0, marchFirst, marchLast, 0}), engine::OracleError);
    std::this_thread::sleep_for(std::chrono::seconds(11));
    other->commit();
    EXPECT_EQ(log(u"CODIGO_EMPRESA, SITUACAO"_s), u"99|FALHOU"_s);
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings.filter(u"waits for another session's writing"_s).size(), 1) << warnings.join(u'\n').toStdString();
}

TEST_F(RunLog, ArgumentsThatAreNoNumberOrDateAreLoggedAsNull)
{
    EXPECT_FALSE(runBlock(u"BEGIN norva_fis.pkg_contabilizacao.gera_contabilizacao('um', 0, :i, :l, 2); END;"_s,
                          {{u"i"_s, QDate(2025, 3, 1)}, {u"l"_s, u"zzz"_s}})
                     .isEmpty());
    EXPECT_EQ(log(u"CODIGO_EMPRESA, CHAVE_FILIAL, DATA_INICIAL, DATA_FINAL, ID_ORIGEM, SITUACAO"_s),
              u"<null>|0|2025-03-01 00:00:00|<null>|2|FALHOU"_s);
}

TEST_F(RunLog, AStoppedOnlineRunLogsWhatItFoundAndNothingPosted)
{
    insert({401, 4, 0, 2, u"2025-03-02"_s, 15.0, Caixa, Vendas});
    insert({402, 4, 0, 2, u"2025-03-03"_s, 15.0, Unknown, Vendas});
    EXPECT_TRUE(post(4, 0, marchFirst, marchLast).startsWith(u"ORA-20002: CTB_ONLINE"_s));
    EXPECT_EQ(log(u"CODIGO_EMPRESA, SITUACAO"_s), u"4|INTERROMPIDO"_s);
    EXPECT_EQ(counts(), u"0|0|0|0|0"_s);
    EXPECT_EQ(inconsistencyCounts(), u"0|0|0|0|0|1|0"_s);
}

TEST_F(RunLog, ARolledBackSimulationLeavesNoRow)
{
    db_->beginTransaction();
    ASSERT_EQ(post(1, 0, marchFirst, marchLast), QString());
    db_->rollback();
    EXPECT_EQ(log(), QString());
}

// A simulation says so through the session's action (Oracle's application
// info); its failure is rolled back with it, and no row tells of it.
TEST_F(RunLog, ASimulationLeavesNoRowEvenWhenItFails)
{
    const auto setAction = [this](const QVariant& action) {
        return runBlock(u"BEGIN DBMS_APPLICATION_INFO.SET_ACTION(:a); END;"_s, {{u"a"_s, action}});
    };
    ASSERT_EQ(setAction(u"SIMULACAO"_s), QString());
    db_->beginTransaction();
    EXPECT_FALSE(post(99, 0, marchFirst, marchLast).isEmpty());
    db_->rollback();
    EXPECT_EQ(log(u"SITUACAO"_s), QString());

    ASSERT_EQ(setAction(QVariant()), QString());
    EXPECT_FALSE(post(99, 0, marchFirst, marchLast).isEmpty());
    EXPECT_EQ(log(u"SITUACAO"_s), u"FALHOU"_s);
}

// A caller whose pre-check stopped the run before the procedure has the row
// written for it, with what the pre-check left counted under its kind.
TEST_F(RunLog, ARunStoppedByACallersPreCheckIsLogged)
{
    const QString stop = u"BEGIN norva_fis.pkg_contabilizacao.registra_interrupcao(:e, :f, :i, :l, :o, :inicio, :m); "
                         u"COMMIT; END;"_s;
    const auto binds = [&](const QString& reason) {
        return QVariantHash{{u"e"_s, 1},
                            {u"f"_s, 0},
                            {u"i"_s, marchFirst},
                            {u"l"_s, marchLast.startOfDay()},
                            {u"o"_s, 0},
                            {u"inicio"_s, QDateTime(marchFirst, QTime(8, 30))},
                            {u"m"_s, reason}};
    };
    exec(u"INSERT INTO NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DESCRICAO_ERRO) VALUES (1, 'x')"_s);
    ASSERT_EQ(runBlock(stop, binds(u"ENCERRAMENTO"_s)), QString());
    exec(u"INSERT INTO NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DESCRICAO_ERRO) VALUES (1, 'y')"_s);
    ASSERT_EQ(runBlock(stop, binds(u"estrutura"_s)), QString());
    EXPECT_EQ(log(u"CODIGO_EMPRESA, DATA_INICIAL, DATA_FINAL, INICIO, SITUACAO, MENSAGEM"_s),
              u"1|2025-03-01 00:00:00|2025-03-31 00:00:00|2025-03-01 08:30:00|INTERROMPIDO|"
              u"Interrompida antes da contabilização: há um encerramento de exercício no período.;"
              u"1|2025-03-01 00:00:00|2025-03-31 00:00:00|2025-03-01 08:30:00|INTERROMPIDO|"
              u"Interrompida antes da contabilização: há contas com estrutura inválida."_s);
    EXPECT_EQ(inconsistencyCounts(), u"0|1|0|0|0|0|0;0|0|0|0|0|2|0"_s);
    EXPECT_EQ(counts(), u"0|0|0|0|0;0|0|0|0|0"_s);
    EXPECT_TRUE(runBlock(stop, binds(u"OUTRO"_s)).startsWith(u"ORA-20001: Motivo de interrupção desconhecido"_s));
}

TEST_F(RunLog, RunsAreLoggedUnderTheSessionsUser)
{
    exec(u"INSERT INTO NORVA.USUARIO (USUARIO, NOME) VALUES ('CONTADOR', 'Contador')"_s);
    auto contador = engine::Connection::open(path_, engine::Session::create(), {u"CONTADOR"_s});
    contador->execute(u"BEGIN norva_fis.pkg_contabilizacao.gera_contabilizacao(1, 0, :i, :l, 0); COMMIT; END;"_s,
                      {{u"i"_s, marchFirst}, {u"l"_s, marchLast}});
    EXPECT_EQ(log(u"USUARIO, SITUACAO"_s), u"CONTADOR|CONTABILIZADO"_s);
}

}  // namespace
