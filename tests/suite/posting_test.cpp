// The posting procedure on a small chart and a handful of movements.
#include <QDate>
#include <QDateTime>

#include "PostingFixture.h"

using namespace norva;
using namespace norva::test;
using namespace Qt::StringLiterals;

namespace {

TEST_F(Posting, EachMovementBecomesABalancedEntryOfItsValue)
{
    ASSERT_EQ(post(1, 0, QDate(2025, 1, 1), QDate(2025, 12, 31)), QString());
    EXPECT_EQ(query(u"SELECT l.ID_INTEGRACAO_CONTABIL, COUNT(*), SUM(CASE i.NATUREZA WHEN 'D' THEN i.VALOR END), "
                    u"SUM(CASE i.NATUREZA WHEN 'C' THEN i.VALOR END), l.VALOR "
                    u"FROM NORVA_FIS.LANCAMENTO_CONTABIL l JOIN NORVA_FIS.LANCAMENTO_CONTABIL_ITEM i "
                    u"ON i.ID_LANCAMENTO = l.ID_LANCAMENTO AND i.ID_INTEGRACAO_CONTABIL = l.ID_INTEGRACAO_CONTABIL "
                    u"GROUP BY l.ID_INTEGRACAO_CONTABIL, l.VALOR ORDER BY 1"_s),
              u"101|2|100|100|100;102|2|250.5|250.5|250.5;103|2|40|40|40;104|2|10|10|10;105|2|20|20|20"_s);
    // Balance per account: what the movements debit less what they credit.
    EXPECT_EQ(query(u"SELECT CODIGO_CONTA_CONTABIL, SUM(DECODE(NATUREZA, 'D', VALOR, -VALOR)) "
                    u"FROM NORVA_FIS.LANCAMENTO_CONTABIL_ITEM GROUP BY CODIGO_CONTA_CONTABIL ORDER BY 1"_s),
              u"4|-80.5;5|250.5;9|-170"_s);
    EXPECT_EQ(query(u"SELECT DISTINCT CODIGO_EMPRESA, ID_FILIAL, DATA_LANCAMENTO, USUARIO FROM "
                    u"NORVA_FIS.LANCAMENTO_CONTABIL WHERE ID_INTEGRACAO_CONTABIL = 103"_s),
              u"1|1|2025-03-31 00:00:00|NORVA"_s);  // an entry is dated by the day
    EXPECT_EQ(inconsistencies(), QString());
}

struct Scope {
    const char* name;
    double company;
    double branchKey;
    QDate first;
    QDate last;
    double origin;
    const char16_t* posted;
};

const Scope scopes[] = {
    {"all branches", 1, 0, {2025, 3, 1}, {2025, 3, 31}, 0, u"101;102;103"},
    {"head office", 1, 1, {2025, 3, 1}, {2025, 3, 31}, 0, u"101;102"},
    {"one branch", 1, 2, {2025, 3, 1}, {2025, 3, 31}, 0, u"103"},
    {"one origin", 1, 0, {2025, 3, 1}, {2025, 3, 31}, 3, u"102"},
    {"bounds excluded", 1, 0, {2025, 3, 2}, {2025, 3, 30}, 0, u"102"},
    {"last day with a time of day", 1, 0, {2025, 3, 31}, {2025, 3, 31}, 0, u"103"},
    {"days around the month", 1, 0, {2025, 2, 28}, {2025, 4, 1}, 0, u"101;102;103;104;105"},
    // The only choice the screen gives an affiliate: all of its books.
    {"affiliate's own branch", 3, 3, {2025, 3, 1}, {2025, 3, 31}, 0, u"301;302"},
    {"company without movements", 4, 0, {2025, 3, 1}, {2025, 3, 31}, 0, u""},
};

class PostingScope : public Posting, public ::testing::WithParamInterface<Scope> {};

TEST_P(PostingScope, PostsExactlyTheScopesMovements)
{
    const Scope& s = GetParam();
    ASSERT_EQ(post(s.company, s.branchKey, s.first, s.last, s.origin), QString());
    EXPECT_EQ(posted(), QString::fromUtf16(s.posted));
}

INSTANTIATE_TEST_SUITE_P(Posting, PostingScope, ::testing::ValuesIn(scopes),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             std::erase(name, '\'');
                             return name;
                         });

struct Fault {
    const char* name;
    Movement movement;
    const char16_t* description;
};

const Fault faults[] = {
    {"unknown debit", {201, 1, 0, 2, u"2025-03-20"_s, 5.0, Unknown, Vendas}, u"Conta de débito 999 não cadastrada."},
    {"missing credit", {201, 1, 0, 2, u"2025-03-20"_s, 5.0, Caixa, {}}, u"Conta de crédito não informada."},
    {"inactive debit", {201, 1, 0, 2, u"2025-03-20"_s, 5.0, CaixaAntigo, Vendas},
     u"Conta de débito 1.1.01.009 inativa."},
    {"synthetic credit", {201, 1, 0, 2, u"2025-03-20"_s, 5.0, Caixa, Disponivel},
     u"Conta de crédito 1.1.01 é sintética e não recebe lançamentos."},
    {"invalid structure", {201, 1, 0, 2, u"2025-03-20"_s, 5.0, CaixaNovo, Vendas},
     u"Conta de débito 1.1.01.004 tem estrutura inválida no plano de contas."},
    {"zero value", {201, 1, 0, 2, u"2025-03-20"_s, 0.0, Caixa, Vendas},
     u"O valor do movimento deve ser maior que zero."},
    {"negative value", {201, 1, 0, 2, u"2025-03-20"_s, -5.0, Caixa, Vendas},
     u"O valor do movimento deve ser maior que zero."},
    {"missing value", {201, 1, 0, 2, u"2025-03-20"_s, {}, Caixa, Vendas},
     u"O valor do movimento deve ser maior que zero."},
    {"closed year", {201, 1, 0, 2, u"2024-12-20"_s, 5.0, Caixa, Vendas},
     u"A data do movimento pertence a um exercício encerrado."},
    {"branch of another company", {201, 1, 2, 2, u"2025-03-20"_s, 5.0, Caixa, Vendas},
     u"A filial 2 não pertence à empresa 1."},
    {"same debit and credit", {201, 1, 0, 2, u"2025-03-20"_s, 5.0, Caixa, Caixa},
     u"As contas de débito e de crédito são a mesma."},
    {"several problems", {201, 1, 0, 2, u"2024-12-20"_s, 0.0, Caixa, Unknown},
     u"A data do movimento pertence a um exercício encerrado. O valor do movimento deve ser maior que zero. "
     u"Conta de crédito 999 não cadastrada."},
};

class PostingFault : public Posting, public ::testing::WithParamInterface<Fault> {};

TEST_P(PostingFault, LeavesTheMovementPendingWithOneInconsistency)
{
    insert(GetParam().movement);
    ASSERT_EQ(post(1, 0, QDate(2024, 12, 1), marchLast), QString());
    EXPECT_EQ(posted(), u"101;102;103;105"_s);
    EXPECT_EQ(query(u"SELECT * FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_s),
              u"1|201|NF-E|DOC201|"_s + GetParam().movement.date + u" 00:00:00|"_s +
                  QString::fromUtf16(GetParam().description) + u"|201"_s);
}

INSTANTIATE_TEST_SUITE_P(Posting, PostingFault, ::testing::ValuesIn(faults),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(Posting, ARerunReplacesWhatTheScopePostedBefore)
{
    ASSERT_EQ(post(1, 0, marchFirst, marchLast), QString());
    const QString first = journal();
    ASSERT_EQ(post(1, 0, marchFirst, marchLast), QString());
    EXPECT_EQ(posted(), u"101;102;103"_s);

    // What changed since is judged anew: the sales account was deactivated.
    // The entries it cannot post again are removed, and said so.
    exec(u"UPDATE NORVA_FIS.CONTA_CONTABIL SET ATIVA = 0 WHERE CODIGO_CONTA_CONTABIL = 9"_s);
    ASSERT_EQ(post(1, 0, marchFirst, marchLast), QString());
    EXPECT_EQ(posted(), u"102"_s);
    EXPECT_EQ(inconsistencies(),
              u"101|Conta de crédito 3.1.01.001 inativa.;"
              u"101|O lançamento 4 de 01/03/2025, valor 100,00, foi removido: o movimento não pôde ser contabilizado "
              u"de novo (veja a inconsistência do movimento).;"
              u"103|Conta de crédito 3.1.01.001 inativa.;"
              u"103|O lançamento 6 de 31/03/2025, valor 40,00, foi removido: o movimento não pôde ser contabilizado "
              u"de novo (veja a inconsistência do movimento)."_s);
    EXPECT_NE(journal(), first);
}

TEST_F(Posting, ANarrowerRerunLeavesTheRestOfAnEarlierRun)
{
    ASSERT_EQ(post(1, 0, marchFirst, marchLast), QString());
    const QString before = query(u"SELECT ID_LANCAMENTO, ID_INTEGRACAO_CONTABIL FROM NORVA_FIS.LANCAMENTO_CONTABIL "
                                 u"WHERE ID_ORIGEM = 2 ORDER BY 1"_s);
    ASSERT_EQ(post(1, 0, marchFirst, marchLast, 3), QString());
    EXPECT_EQ(posted(), u"101;102;103"_s);
    EXPECT_EQ(query(u"SELECT ID_LANCAMENTO, ID_INTEGRACAO_CONTABIL FROM NORVA_FIS.LANCAMENTO_CONTABIL "
                    u"WHERE ID_ORIGEM = 2 ORDER BY 1"_s),
              before);
    EXPECT_EQ(query(u"SELECT COUNT(*) FROM NORVA_FIS.LANCAMENTO_CONTABIL_ITEM"_s), u"6"_s);
}

TEST_F(Posting, PostingsInAClosedYearStayAsTheyAre)
{
    // Posted while 2024 was still open, then 2024 was closed.
    insert({201, 1, 0, 2, u"2024-06-10"_s, 5.0, Caixa, Vendas});
    exec(u"UPDATE NORVA_FIS.ENCERRAMENTO_EXERCICIO SET DATA_CANCELAMENTO = DATE '2025-01-05' "
         u"WHERE ID_ENCERRAMENTO_EXERCICIO = 1"_s);
    ASSERT_EQ(post(1, 0, QDate(2024, 1, 1), QDate(2024, 12, 31)), QString());
    exec(u"UPDATE NORVA_FIS.ENCERRAMENTO_EXERCICIO SET DATA_CANCELAMENTO = NULL WHERE ID_ENCERRAMENTO_EXERCICIO = 1"_s);
    insert({202, 1, 0, 2, u"2024-06-11"_s, 5.0, Caixa, Vendas});

    ASSERT_EQ(post(1, 0, QDate(2024, 1, 1), marchLast), QString());
    EXPECT_EQ(posted(), u"101;102;103;105;201"_s);
    EXPECT_EQ(inconsistencies(), u"202|A data do movimento pertence a um exercício encerrado."_s);
}

TEST_F(Posting, TheCallersRollbackLeavesEveryTableAsItWas)
{
    insert({201, 1, 0, 2, u"2025-03-20"_s, 0.0, Caixa, Vendas});
    ASSERT_EQ(post(1, 1, marchFirst, marchLast), QString());
    exec(u"DELETE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_s);
    auto everything = [&] {
        return journal() + u"\n"_s +
               dump(u"NORVA_FIS.INTEGRACAO_CONTABIL"_s, u"ID_INTEGRACAO_CONTABIL"_s) + u"\n"_s +
               dump(u"NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_s, u"ID_INTEGRACAO_CONTABIL"_s);
    };
    const QString before = everything();

    db_->beginTransaction();
    ASSERT_EQ(post(1, 0, marchFirst, marchLast), QString());
    ASSERT_EQ(posted(), u"101;102;103"_s);
    db_->rollback();
    EXPECT_EQ(everything(), before);
}

TEST_F(Posting, OnlinePostingIsAllOrNothing)
{
    insert({401, 4, 0, 2, u"2025-03-02"_s, 15.0, Caixa, Vendas});
    ASSERT_EQ(post(4, 0, marchFirst, marchLast), QString());
    const QString posted401 = journal();

    insert({402, 4, 0, 2, u"2025-03-03"_s, 15.0, Unknown, Vendas});
    const QString failure = post(4, 0, marchFirst, marchLast);
    EXPECT_TRUE(failure.startsWith(u"ORA-20002: CTB_ONLINE"_s)) << failure.toStdString();
    EXPECT_EQ(journal(), posted401);
    EXPECT_EQ(inconsistencies(), QString());

    // The screens store what the failure collected, show it, then forget it.
    ASSERT_EQ(runBlock(u"BEGIN NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;"_s), QString());
    EXPECT_EQ(inconsistencies(), u"402|Conta de débito 999 não cadastrada."_s);
    ASSERT_EQ(runBlock(u"BEGIN NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia; "
                       u"DELETE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO; END;"_s),
              QString());
    ASSERT_EQ(runBlock(u"BEGIN NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;"_s), QString());
    EXPECT_EQ(inconsistencies(), QString());
}

// What the run did in its books (a removal, a move) is told, not refused:
// otherwise an online company could never move an entry.
TEST_F(Posting, AnOnlineCompanyPostsWhatItOnlyHasNoticesAbout)
{
    insert({401, 4, 0, 2, u"2025-03-02"_s, 15.0, Caixa, Vendas});
    insert({402, 4, 0, 2, u"2025-03-03"_s, 16.0, Caixa, Vendas});
    ASSERT_EQ(post(4, 0, marchFirst, marchLast), QString());
    exec(u"UPDATE NORVA_FIS.INTEGRACAO_CONTABIL SET DATA_MOVIMENTO = DATE '2025-04-02' WHERE ID_INTEGRACAO_CONTABIL = 401"_s);
    exec(u"UPDATE NORVA_FIS.INTEGRACAO_CONTABIL SET SITUACAO = 'C' WHERE ID_INTEGRACAO_CONTABIL = 402"_s);

    ASSERT_EQ(post(4, 0, QDate(2025, 4, 1), QDate(2025, 4, 30)), QString());
    EXPECT_EQ(query(u"SELECT ID_INTEGRACAO_CONTABIL, DATA_LANCAMENTO FROM NORVA_FIS.LANCAMENTO_CONTABIL ORDER BY 1"_s),
              u"401|2025-04-02 00:00:00;402|2025-03-03 00:00:00"_s);
    ASSERT_EQ(post(4, 0, marchFirst, marchLast), QString());
    EXPECT_EQ(posted(), u"401"_s);
    EXPECT_EQ(query(u"SELECT ID_INTEGRACAO_CONTABIL FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO ORDER BY 1"_s),
              u"401;402"_s);
}

TEST_F(Posting, AMovementReDatedIntoTheRunIsMovedThereAndTheMoveIsReported)
{
    ASSERT_EQ(post(1, 0, marchFirst, marchLast), QString());
    const QString entryOf101 =
        query(u"SELECT ID_LANCAMENTO FROM NORVA_FIS.LANCAMENTO_CONTABIL WHERE ID_INTEGRACAO_CONTABIL = 101"_s);
    exec(u"UPDATE NORVA_FIS.INTEGRACAO_CONTABIL SET DATA_MOVIMENTO = DATE '2025-05-10' "
         u"WHERE ID_INTEGRACAO_CONTABIL = 101"_s);
    insert({501, 1, 0, 3, u"2025-05-12"_s, 8.0, Caixa, Vendas});

    ASSERT_EQ(post(1, 0, QDate(2025, 5, 1), QDate(2025, 5, 31)), QString());
    EXPECT_EQ(posted(), u"101;102;103;501"_s);
    const QString movedTo =
        query(u"SELECT ID_LANCAMENTO FROM NORVA_FIS.LANCAMENTO_CONTABIL WHERE ID_INTEGRACAO_CONTABIL = 101 "
              u"AND DATA_LANCAMENTO = DATE '2025-05-10'"_s);
    ASSERT_FALSE(movedTo.isEmpty());
    EXPECT_EQ(inconsistencies(), u"101|O lançamento "_s + entryOf101 +
                                     u" de 01/03/2025, valor 100,00, foi removido: o movimento passou para "
                                     u"10/05/2025 (empresa 1, matriz, origem 2) e foi contabilizado de novo no "
                                     u"lançamento "_s +
                                     movedTo + u"."_s);
    EXPECT_EQ(query(u"SELECT LANCAMENTOS_REMOVIDOS, LANCAMENTOS_GERADOS, INC_LANCAMENTO_REMOVIDO "
                    u"FROM NORVA_FIS.LOG_CONTABILIZACAO ORDER BY ID_LOG DESC"_s)
                  .section(u';', 0, 0),
              u"1|2|1"_s);

    // March has nothing of it left to say; May replaces it as its own.
    exec(u"DELETE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_s);
    ASSERT_EQ(post(1, 0, marchFirst, marchLast), QString());
    ASSERT_EQ(post(1, 0, QDate(2025, 5, 1), QDate(2025, 5, 31)), QString());
    EXPECT_EQ(query(u"SELECT DATA_LANCAMENTO FROM NORVA_FIS.LANCAMENTO_CONTABIL WHERE ID_INTEGRACAO_CONTABIL = 101"_s),
              u"2025-05-10 00:00:00"_s);
    EXPECT_EQ(inconsistencies(), QString());
}

// Where a run over the movement's old place finds its entry, and where the
// movement went.
struct RunAt {
    double company;
    double branchKey;
    QDate first;
    QDate last;
    double origin = 0;
};

struct LeftScope {
    const char* name;
    const char16_t* change;    // an UPDATE of movement 102, posted on 15/03/2025
    RunAt oldPlace;            // a run that finds its entry
    const char16_t* report;    // after "O lançamento <number> de 15/03/2025, valor 250,50, "
    bool removed;              // or the entry stays
    RunAt newPlace;            // a run over where the movement now lies
    const char16_t* entryThen;  // 102's entry after that run: company, branch, origin, date
};

const RunAt wholeMarch = {1, 0, {2025, 3, 1}, {2025, 3, 31}};

const LeftScope leftScopes[] = {
    {"re-dated", u"SET DATA_MOVIMENTO = DATE '2025-08-15'", wholeMarch,
     u"foi removido: o movimento está agora em 15/08/2025 (empresa 1, matriz, origem 3) e será contabilizado "
     u"quando aquele período for processado.",
     true, {1, 0, {2025, 8, 1}, {2025, 8, 31}}, u"1|<null>|3|2025-08-15 00:00:00"},
    {"moved to another company", u"SET CODIGO_EMPRESA = 3", wholeMarch,
     u"foi removido: o movimento está agora em 15/03/2025 (empresa 3, matriz, origem 3) e será contabilizado "
     u"quando aquele período for processado.",
     true, {3, 0, {2025, 3, 1}, {2025, 3, 31}}, u"3|<null>|3|2025-03-15 00:00:00"},
    {"moved to a branch", u"SET ID_FILIAL = 1", {1, 1, {2025, 3, 1}, {2025, 3, 31}},
     u"foi removido: o movimento está agora em 15/03/2025 (empresa 1, filial 1, origem 3) e será contabilizado "
     u"quando aquele período for processado.",
     true, {1, 2, {2025, 3, 1}, {2025, 3, 31}}, u"1|1|3|2025-03-15 00:00:00"},
    {"moved to another origin", u"SET ID_ORIGEM = 2", {1, 0, {2025, 3, 1}, {2025, 3, 31}, 3},
     u"foi removido: o movimento está agora em 15/03/2025 (empresa 1, matriz, origem 2) e será contabilizado "
     u"quando aquele período for processado.",
     true, {1, 0, {2025, 3, 1}, {2025, 3, 31}, 2}, u"1|<null>|2|2025-03-15 00:00:00"},
    {"cancelled", u"SET SITUACAO = 'C'", wholeMarch, u"foi removido: o movimento foi cancelado.", true, wholeMarch, u""},
    {"re-dated into a closed year", u"SET DATA_MOVIMENTO = DATE '2024-12-20'", wholeMarch,
     u"permanece: o movimento está agora em 20/12/2024 (empresa 1, matriz, origem 3), num período encerrado. O "
     u"lançamento será movido quando o movimento puder ser contabilizado.",
     false, {1, 0, {2024, 12, 1}, {2024, 12, 31}}, u"1|<null>|3|2025-03-15 00:00:00"},
    {"re-dated where no fiscal year is", u"SET DATA_MOVIMENTO = DATE '2026-01-10'", wholeMarch,
     u"permanece: o movimento está agora em 10/01/2026 (empresa 1, matriz, origem 3), num dia sem exercício "
     u"configurado da empresa. O lançamento será movido quando o movimento puder ser contabilizado.",
     false, {1, 0, {2026, 1, 1}, {2026, 1, 31}}, u"1|<null>|3|2025-03-15 00:00:00"},
    {"moved to a company closed on its day", u"SET CODIGO_EMPRESA = 3, DATA_MOVIMENTO = DATE '2024-03-15'", wholeMarch,
     u"permanece: o movimento está agora em 15/03/2024 (empresa 3, matriz, origem 3), num período encerrado. O "
     u"lançamento será movido quando o movimento puder ser contabilizado.",
     false, {3, 0, {2024, 3, 1}, {2024, 3, 31}}, u"1|<null>|3|2025-03-15 00:00:00"},
};

class PostingLeftScope : public Posting, public ::testing::WithParamInterface<LeftScope> {
protected:
    QString run(const RunAt& at)
    {
        exec(u"DELETE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_s);
        return post(at.company, at.branchKey, at.first, at.last, at.origin);
    }

    QString entryOf102()
    {
        return query(u"SELECT CODIGO_EMPRESA, ID_FILIAL, ID_ORIGEM, DATA_LANCAMENTO FROM NORVA_FIS.LANCAMENTO_CONTABIL "
                     u"WHERE ID_INTEGRACAO_CONTABIL = 102"_s);
    }

    QString rowsOf102()
    {
        return query(u"SELECT DESCRICAO_ERRO FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO "
                     u"WHERE ID_INTEGRACAO_CONTABIL = 102"_s);
    }

    // The last run's removed entries and its rows for entries removed and not
    // replaced.
    QString lastRemovals()
    {
        return query(u"SELECT LANCAMENTOS_REMOVIDOS, INC_LANCAMENTO_REMOVIDO FROM NORVA_FIS.LOG_CONTABILIZACAO "
                     u"WHERE ID_LOG = (SELECT MAX(ID_LOG) FROM NORVA_FIS.LOG_CONTABILIZACAO)"_s);
    }

    qint64 entries() { return query(u"SELECT COUNT(*) FROM NORVA_FIS.LANCAMENTO_CONTABIL"_s).toLongLong(); }
    qint64 entriesAtOrBelow(const QString& number)
    {
        return query(u"SELECT COUNT(*) FROM NORVA_FIS.LANCAMENTO_CONTABIL WHERE ID_LANCAMENTO <= "_s + number)
            .toLongLong();
    }
};

TEST_P(PostingLeftScope, ItsEntryIsRemovedAndReportedOrStaysAndIsReportedByEveryRun)
{
    const LeftScope& c = GetParam();
    ASSERT_EQ(post(1, 0, QDate(2025, 1, 1), QDate(2025, 12, 31)), QString());
    const QString entry =
        query(u"SELECT ID_LANCAMENTO FROM NORVA_FIS.LANCAMENTO_CONTABIL WHERE ID_INTEGRACAO_CONTABIL = 102"_s);
    const QString report = u"O lançamento "_s + entry + u" de 15/03/2025, valor 250,50, "_s +
                           QString::fromUtf16(c.report);
    exec(u"UPDATE NORVA_FIS.INTEGRACAO_CONTABIL "_s + QString::fromUtf16(c.change) +
         u" WHERE ID_INTEGRACAO_CONTABIL = 102"_s);

    const qint64 before = entries();
    const QString highest = query(u"SELECT MAX(ID_LANCAMENTO) FROM NORVA_FIS.LANCAMENTO_CONTABIL"_s);
    ASSERT_EQ(run(c.oldPlace), QString());
    EXPECT_EQ(rowsOf102(), report);
    EXPECT_EQ(lastRemovals(), u"%1|%2"_s.arg(before - entriesAtOrBelow(highest)).arg(c.removed ? 1 : 0));
    EXPECT_EQ(entryOf102().isEmpty(), c.removed);

    ASSERT_EQ(run(c.newPlace), QString());
    EXPECT_EQ(entryOf102(), QString::fromUtf16(c.entryThen));
    // A kept entry is told by the runs of both places, until it can move.
    EXPECT_EQ(rowsOf102(), c.removed ? QString() : report);
}

INSTANTIATE_TEST_SUITE_P(Posting, PostingLeftScope, ::testing::ValuesIn(leftScopes), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

// Posted while 2024 was still open, then 2024 was closed.
class PostedInAClosedYear : public Posting {
protected:
    void SetUp() override
    {
        Posting::SetUp();
        insert({201, 1, 0, 2, u"2024-06-10"_s, 5.0, Caixa, Vendas});
        setClosing2024(false);
        EXPECT_EQ(post(1, 0, QDate(2024, 1, 1), QDate(2024, 12, 31)), QString());
        setClosing2024(true);
        closedYear_ = closedJournal();
        entryOf201_ =
            query(u"SELECT ID_LANCAMENTO FROM NORVA_FIS.LANCAMENTO_CONTABIL WHERE ID_INTEGRACAO_CONTABIL = 201"_s);
    }

    void setClosing2024(bool inForce)
    {
        exec(u"UPDATE NORVA_FIS.ENCERRAMENTO_EXERCICIO SET DATA_CANCELAMENTO = :c WHERE ID_ENCERRAMENTO_EXERCICIO = 1"_s,
             {{u"c"_s, inForce ? QVariant() : QVariant(QDate(2025, 1, 5))}});
    }

    QString closedYear_;
    QString entryOf201_;
};

TEST_F(PostedInAClosedYear, MovedIntoAnOpenYearIsReportedAndTheRestPosts)
{
    exec(u"UPDATE NORVA_FIS.INTEGRACAO_CONTABIL SET DATA_MOVIMENTO = DATE '2025-03-12' "
         u"WHERE ID_INTEGRACAO_CONTABIL = 201"_s);

    for (double branchKey : {0.0, 1.0}) {
        exec(u"DELETE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_s);
        ASSERT_EQ(post(1, branchKey, marchFirst, marchLast), QString());
        EXPECT_EQ(posted(), u"101;102;103;201"_s);  // 201 by its entry of 2024
        EXPECT_EQ(inconsistencies(), u"201|O movimento já foi contabilizado no lançamento "_s + entryOf201_ +
                                         u" de 10/06/2024 (empresa 1, matriz, origem 2), num exercício encerrado, e "
                                         u"foi alterado depois; aquele lançamento permanece e o movimento não é "
                                         u"contabilizado de novo."_s);
        EXPECT_EQ(closedJournal(), closedYear_);
    }

    // A run over both years reports it once.
    exec(u"DELETE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_s);
    ASSERT_EQ(post(1, 0, QDate(2024, 1, 1), marchLast), QString());
    EXPECT_EQ(query(u"SELECT ID_INTEGRACAO_CONTABIL FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_s), u"201"_s);
    EXPECT_EQ(closedJournal(), closedYear_);
}

struct LateChange {
    const char* name;
    const char16_t* change;  // an UPDATE of movement 201
    const char16_t* description;
};

const LateChange lateChanges[] = {
    {"value", u"SET VALOR = 7", u"o valor passou de 5 a 7."},
    {"cancelled", u"SET SITUACAO = 'C'", u"foi cancelado."},
    {"re-dated in the closed year", u"SET DATA_MOVIMENTO = DATE '2024-07-01'",
     u"a empresa, a filial, a origem ou a data mudou."},
    {"moved out of the run's scope", u"SET DATA_MOVIMENTO = DATE '2025-09-01'",
     u"a empresa, a filial, a origem ou a data mudou."},
    {"other origin", u"SET ID_ORIGEM = 3", u"a empresa, a filial, a origem ou a data mudou."},
    {"other accounts", u"SET CONTA_CREDITO = 5", u"as contas mudaram."},
    {"cancelled with another value", u"SET SITUACAO = 'C', VALOR = 9",
     u"foi cancelado. o valor passou de 5 a 9."},
};

class PostingLateChange : public PostedInAClosedYear, public ::testing::WithParamInterface<LateChange> {};

TEST_P(PostingLateChange, IsReportedByEveryRunOfTheCompanyAndTheEntryStays)
{
    exec(u"UPDATE NORVA_FIS.INTEGRACAO_CONTABIL "_s + QString::fromUtf16(GetParam().change) +
         u" WHERE ID_INTEGRACAO_CONTABIL = 201"_s);
    ASSERT_EQ(post(1, 0, QDate(2024, 12, 1), marchLast), QString());
    EXPECT_EQ(query(u"SELECT * FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_s),
              u"1|201|NF-E|DOC201|2024-06-10 00:00:00|O movimento mudou depois do encerramento do exercício em que "
              u"foi contabilizado: "_s +
                  QString::fromUtf16(GetParam().description) + u" O lançamento "_s + entryOf201_ +
                  u" de 10/06/2024 permanece como foi contabilizado.|201"_s);
    EXPECT_EQ(closedJournal(), closedYear_);

    // A run that does not touch the closed year, of any branch or origin,
    // says it as well, until the change is undone.
    exec(u"DELETE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_s);
    ASSERT_EQ(post(1, 2, QDate(2025, 9, 1), QDate(2025, 9, 30), 4), QString());
    EXPECT_EQ(query(u"SELECT ID_INTEGRACAO_CONTABIL FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_s), u"201"_s);
    EXPECT_EQ(closedJournal(), closedYear_);

    exec(u"UPDATE NORVA_FIS.INTEGRACAO_CONTABIL SET VALOR = 5, SITUACAO = 'A', DATA_MOVIMENTO = DATE '2024-06-10', "
         u"ID_ORIGEM = 2, CONTA_CREDITO = 9 WHERE ID_INTEGRACAO_CONTABIL = 201"_s);
    exec(u"DELETE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_s);
    ASSERT_EQ(post(1, 0, marchFirst, marchLast), QString());
    EXPECT_EQ(inconsistencies(), QString());
}

INSTANTIATE_TEST_SUITE_P(Posting, PostingLateChange, ::testing::ValuesIn(lateChanges),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             std::replace(name.begin(), name.end(), '-', '_');
                             std::erase(name, '\'');
                             return name;
                         });

// What a closing covered stays closed whatever the fiscal years are made to
// say later; the contradiction is reported, never acted on.
struct YearEdit {
    const char* name;
    const char16_t* edit;
    const char16_t* error;  // the configuration error's row
};

const char16_t* const meanwhile = u" Enquanto isso, os dias que um encerramento cobre continuam encerrados: nada é "
                                  u"contabilizado nem removido neles.";

const YearEdit yearEdits[] = {
    {"the closed year shortened below its closing",
     u"UPDATE NORVA_FIS.CONFIGURACAO_EXERCICIO SET DATA_FINAL = DATE '2024-11-30' WHERE ID_CONFIGURACAO_EXERCICIO = 14",
     u"1|<null>|<null>|2024|2024-12-31 00:00:00|O encerramento do exercício 2024 (01/01/2024 a 30/11/2024) tem a "
     u"data-base 31/12/2024, fora do exercício: corrija o cadastro dos exercícios."},
    {"an open year laid over the closed one",
     u"UPDATE NORVA_FIS.CONFIGURACAO_EXERCICIO SET DATA_INICIO = DATE '2024-12-01' WHERE ID_CONFIGURACAO_EXERCICIO = 15",
     u"1|<null>|<null>|2024|2024-12-01 00:00:00|Os exercícios 2024 (01/01/2024 a 31/12/2024) e 2025 (01/12/2024 a "
     u"31/12/2025) se sobrepõem: corrija o cadastro dos exercícios."},
    {"the closed year moved away from its closing",
     u"UPDATE NORVA_FIS.CONFIGURACAO_EXERCICIO SET DATA_INICIO = DATE '2023-01-01', DATA_FINAL = DATE '2023-12-31' "
     u"WHERE ID_CONFIGURACAO_EXERCICIO = 14",
     u"1|<null>|<null>|2024|2024-12-31 00:00:00|O encerramento do exercício 2024 (01/01/2023 a 31/12/2023) tem a "
     u"data-base 31/12/2024, fora do exercício: corrija o cadastro dos exercícios."},
};

class PostingYearEdit : public Posting, public ::testing::WithParamInterface<YearEdit> {};

TEST_P(PostingYearEdit, LeavesTheClosedEntriesAsTheyWereAndIsReported)
{
    // Four entries of December 2024, posted while the year was open.
    for (qint64 id = 201; id <= 204; ++id)
        insert({id, 1, 0, 2, QDate(2024, 12, int(id) - 195).toString(u"yyyy-MM-dd"_s), 5.0, Caixa, Vendas});
    exec(u"UPDATE NORVA_FIS.ENCERRAMENTO_EXERCICIO SET DATA_CANCELAMENTO = SYSDATE WHERE ID_ENCERRAMENTO_EXERCICIO = 1"_s);
    ASSERT_EQ(post(1, 0, QDate(2024, 12, 1), QDate(2024, 12, 31)), QString());
    exec(u"UPDATE NORVA_FIS.ENCERRAMENTO_EXERCICIO SET DATA_CANCELAMENTO = NULL WHERE ID_ENCERRAMENTO_EXERCICIO = 1"_s);
    const QString closed = closedJournal();
    ASSERT_EQ(query(u"SELECT COUNT(*) FROM NORVA_FIS.LANCAMENTO_CONTABIL"_s), u"4"_s);

    exec(QString::fromUtf16(GetParam().edit));
    const QString error = QString::fromUtf16(GetParam().error) + QString::fromUtf16(meanwhile) + u"|<null>"_s;
    for (const QDate last : {QDate(2024, 12, 30), QDate(2025, 3, 31)}) {
        exec(u"DELETE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_s);
        ASSERT_EQ(post(1, 0, QDate(2024, 12, 1), last), QString());
        EXPECT_EQ(closedJournal(), closed) << qPrintable(last.toString(Qt::ISODate));
        EXPECT_EQ(query(u"SELECT * FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_s), error);
        EXPECT_EQ(query(u"SELECT LANCAMENTOS_REMOVIDOS FROM NORVA_FIS.LOG_CONTABILIZACAO "
                        u"WHERE ID_LOG = (SELECT MAX(ID_LOG) FROM NORVA_FIS.LOG_CONTABILIZACAO)"_s),
                  u"0"_s);
    }
    EXPECT_EQ(posted(), u"101;102;103;105;201;202;203;204"_s);
}

INSTANTIATE_TEST_SUITE_P(Posting, PostingYearEdit, ::testing::ValuesIn(yearEdits), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

TEST_F(Posting, ADayOutsideEveryFiscalYearIsReportedNotPosted)
{
    insert({601, 1, 0, 2, u"2026-01-10"_s, 5.0, Caixa, Vendas});
    ASSERT_EQ(post(1, 0, QDate(2025, 12, 1), QDate(2026, 1, 31)), QString());
    EXPECT_EQ(posted(), QString());
    EXPECT_EQ(inconsistencies(),
              u"601|A data do movimento não pertence a nenhum exercício configurado da empresa."_s);
}

TEST_F(Posting, AMovementKeptUnderABranchCompanyIsReportedByItsHeadCompany)
{
    // Company 2 is branch 1 of company 1 and has no books of its own.
    insert({202, 2, 0, 2, u"2025-03-20"_s, 5.0, Caixa, Vendas});
    const QString report = u"202|O movimento está na empresa 2, filial 1 da empresa 1 e contabilizada com ela: ele "
                           u"deve estar na empresa 1 com a filial 1."_s;
    const struct {
        double branchKey;
        QString inconsistencies;
    } runs[] = {{0, report}, {2, report}, {1, QString()}};
    for (const auto& run : runs) {
        exec(u"DELETE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_s);
        ASSERT_EQ(post(1, run.branchKey, marchFirst, marchLast), QString());
        EXPECT_EQ(inconsistencies(), run.inconsistencies) << run.branchKey;
    }
    EXPECT_EQ(posted(), u"101;102;103"_s);
}

TEST_F(Posting, EntryNumbersAreNeverUsedAgain)
{
    auto numbers = [&] {
        return query(u"SELECT MIN(ID_LANCAMENTO), MAX(ID_LANCAMENTO) FROM NORVA_FIS.LANCAMENTO_CONTABIL"_s) + u"|"_s +
               query(u"SELECT MIN(ID_LANCAMENTO_ITEM), MAX(ID_LANCAMENTO_ITEM) FROM "
                     u"NORVA_FIS.LANCAMENTO_CONTABIL_ITEM"_s);
    };
    ASSERT_EQ(post(1, 0, marchFirst, marchLast), QString());
    EXPECT_EQ(numbers(), u"1|3|1|6"_s);
    // The re-run removes entries 1 to 3 and their lines; the new ones follow them.
    ASSERT_EQ(post(1, 0, marchFirst, marchLast), QString());
    EXPECT_EQ(numbers(), u"4|6|7|12"_s);
    ASSERT_EQ(post(1, 0, marchFirst, marchLast, 3), QString());
    EXPECT_EQ(query(u"SELECT ID_LANCAMENTO FROM NORVA_FIS.LANCAMENTO_CONTABIL WHERE ID_ORIGEM = 3"_s), u"7"_s);
}

struct BadCall {
    const char* name;
    QVariant company;
    QVariant branchKey;
    QVariant first;
    QVariant last;
    QVariant origin;
    const char16_t* error;
};

const QVariant march1 = QDate(2025, 3, 1);
const QVariant march31 = QDateTime(QDate(2025, 3, 31), QTime(0, 0));

const BadCall badCalls[] = {
    {"no company", 0.0, 0.0, march1, march31, 0.0, u"ORA-20001: Informe a empresa a contabilizar."},
    {"unknown company", 99.0, 0.0, march1, march31, 0.0, u"ORA-20001: A empresa 99 não está cadastrada."},
    {"negative branch key", 1.0, -1.0, march1, march31, 0.0, u"ORA-20001: Informe a filial a contabilizar."},
    {"branch of another company", 4.0, 2.0, march1, march31, 0.0,
     u"ORA-20001: A filial 1 não pertence à empresa 4."},
    {"no start", 1.0, 0.0, {}, march31, 0.0, u"ORA-20001: Informe o período a contabilizar."},
    {"start after end", 1.0, 0.0, QDate(2025, 4, 1), march31, 0.0,
     u"ORA-20001: O período inicial não pode ser maior que o final."},
    {"unknown origin", 1.0, 0.0, march1, march31, 55.0, u"ORA-20001: A origem 55 não está cadastrada."},
    {"text for a number", u"um"_s, 0.0, march1, march31, 0.0, u"ORA-06502: PL/SQL: numeric or value error"},
    {"a company beyond any key", 1e300, 0.0, march1, march31, 0.0,
     u"ORA-06502: PL/SQL: numeric or value error: number precision too large"},
    {"a branch beyond any key", 1.0, 9.3e18, march1, march31, 0.0,
     u"ORA-06502: PL/SQL: numeric or value error: number precision too large"},
    {"an origin beyond any key", 1.0, 0.0, march1, march31, 1e19,
     u"ORA-06502: PL/SQL: numeric or value error: number precision too large"},
};

class PostingCall : public Posting, public ::testing::WithParamInterface<BadCall> {};

TEST_P(PostingCall, IsRefusedBeforeAnythingChanges)
{
    const BadCall& c = GetParam();
    const QString before = journal();
    const QString failure =
        runBlock(u"BEGIN norva_fis.pkg_contabilizacao.gera_contabilizacao(:e, :f, :i, :l, :o); END;"_s,
                 {{u"e"_s, c.company}, {u"f"_s, c.branchKey}, {u"i"_s, c.first}, {u"l"_s, c.last}, {u"o"_s, c.origin}});
    EXPECT_TRUE(failure.startsWith(QString::fromUtf16(c.error))) << failure.toStdString();
    EXPECT_EQ(journal(), before);
}

INSTANTIATE_TEST_SUITE_P(Posting, PostingCall, ::testing::ValuesIn(badCalls),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

}  // namespace
