// The posting procedure on a small chart and a handful of movements.
#include <QDate>
#include <QDateTime>

#include "SuiteFixture.h"

using namespace norva;
using namespace norva::test;
using namespace Qt::StringLiterals;

namespace {

// Account codes of the fixture's chart (the same in every company).
enum Account : int {
    Caixa = 4,
    Bancos = 5,
    Vendas = 9,
    Disponivel = 3,    // synthetic
    CaixaAntigo = 10,  // inactive
    CaixaNovo = 11,    // flagged as of invalid structure
    Unknown = 999,
};

struct Movement {
    qint64 id;
    qint64 company;
    qint64 branch;  // 0: head office
    int origin;
    QString date;   // as stored, possibly with a time of day
    QVariant value;
    QVariant debit;
    QVariant credit;
    QString situation = u"A"_s;
};

class Posting : public SuiteTest {
protected:
    void SetUp() override
    {
        SuiteTest::SetUp();
        // 1 is a head company with the branch company 2 (posted with it) and
        // the affiliate 3 (posted on its own); 4 posts online.
        exec(u"INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Indústria São João Ltda')"_s);
        exec(u"INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'São João Campinas')"_s);
        exec(u"INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'Transportadora São João')"_s);
        exec(u"INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (4, 'Vale Verde')"_s);
        exec(u"INSERT INTO NORVA_FIS.FILIAL VALUES (1, 1, 2, 1, 0)"_s);
        exec(u"INSERT INTO NORVA_FIS.FILIAL VALUES (2, 1, 3, 2, 1)"_s);
        for (int company : {1, 3, 4}) {
            exec(u"INSERT INTO NORVA.CONFIG_NORVA_EMPRESA VALUES (:e, :online, '9.9.99.999')"_s,
                 {{u"e"_s, company}, {u"online"_s, company == 4 ? 1 : 0}});
            insertChart(company);
        }
        // 2024 is closed; 2025 open, its one closing cancelled.
        exec(u"INSERT INTO NORVA_FIS.CONFIGURACAO_EXERCICIO VALUES (14, 1, '2024', DATE '2024-01-01', "
             u"DATE '2024-12-31', 'E')"_s);
        exec(u"INSERT INTO NORVA_FIS.CONFIGURACAO_EXERCICIO VALUES (15, 1, '2025', DATE '2025-01-01', "
             u"DATE '2025-12-31', 'A')"_s);
        exec(u"INSERT INTO NORVA_FIS.ENCERRAMENTO_EXERCICIO VALUES (1, 14, DATE '2024-12-31', NULL)"_s);
        exec(u"INSERT INTO NORVA_FIS.ENCERRAMENTO_EXERCICIO VALUES (2, 15, DATE '2025-06-30', DATE '2025-07-02')"_s);

        for (const Movement& m : march)
            insert(m);
    }

    void insertChart(int company)
    {
        insertAccounts(company, {
            {1, u"1", u"S", {}, 1, 1},           {2, u"1.1", u"S", 1, 1, 1},         {3, u"1.1.01", u"S", 2, 1, 1},
            {4, u"1.1.01.001", u"A", 3, 1, 1},  {5, u"1.1.01.002", u"A", 3, 1, 1},  {6, u"3", u"S", {}, 1, 1},
            {7, u"3.1", u"S", 6, 1, 1},         {8, u"3.1.01", u"S", 7, 1, 1},      {9, u"3.1.01.001", u"A", 8, 1, 1},
            {10, u"1.1.01.009", u"A", 3, 1, 0}, {11, u"1.1.01.004", u"A", 3, 0, 1},
        });
    }

    void insert(const Movement& m)
    {
        exec(u"INSERT INTO NORVA_FIS.INTEGRACAO_CONTABIL (ID_INTEGRACAO_CONTABIL, CODIGO_EMPRESA, ID_FILIAL, "
             u"ID_ORIGEM, DATA_MOVIMENTO, ESPECIE, CHAVE, DOCUMENTO, VALOR, CONTA_DEBITO, CONTA_CREDITO, HISTORICO, "
             u"SITUACAO) VALUES (:id, :e, :f, :o, TO_DATE(:d, 'YYYY-MM-DD HH24:MI:SS'), 'NF-E', :id, 'DOC' || :id, "
             u":v, :deb, :cred, 'HISTÓRICO ' || :id, :s)"_s,
             {{u"id"_s, m.id},
              {u"e"_s, m.company},
              {u"f"_s, m.branch ? QVariant(m.branch) : QVariant()},
              {u"o"_s, m.origin},
              {u"d"_s, m.date.size() == 10 ? m.date + u" 00:00:00"_s : m.date},
              {u"v"_s, m.value},
              {u"deb"_s, m.debit},
              {u"cred"_s, m.credit},
              {u"s"_s, m.situation}});
    }

    QString posted() { return query(u"SELECT ID_INTEGRACAO_CONTABIL FROM NORVA_FIS.LANCAMENTO_CONTABIL ORDER BY 1"_s); }
    QString inconsistencies()
    {
        return query(u"SELECT ID_INTEGRACAO_CONTABIL, DESCRICAO_ERRO FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO "
                     u"ORDER BY 1"_s);
    }
    QString journal()
    {
        return dump(u"NORVA_FIS.LANCAMENTO_CONTABIL"_s, u"ID_LANCAMENTO"_s) + u"\n"_s +
               dump(u"NORVA_FIS.LANCAMENTO_CONTABIL_ITEM"_s, u"ID_LANCAMENTO_ITEM"_s);
    }

    static inline const QDate marchFirst{2025, 3, 1};
    static inline const QDate marchLast{2025, 3, 31};

    // Company 1's March 2025, around it its days before and after, company 3's
    // March and a cancelled movement.
    static inline const Movement march[] = {
        {101, 1, 0, 2, u"2025-03-01"_s, 100.0, Caixa, Vendas},
        {102, 1, 0, 3, u"2025-03-15"_s, 250.5, Bancos, Caixa},
        {103, 1, 1, 2, u"2025-03-31 15:30:00"_s, 40.0, Caixa, Vendas},
        {104, 1, 0, 2, u"2025-04-01"_s, 10.0, Caixa, Vendas},
        {105, 1, 0, 2, u"2025-02-28"_s, 20.0, Caixa, Vendas},
        {106, 1, 0, 2, u"2025-03-10"_s, 30.0, Caixa, Vendas, u"C"_s},
        {301, 3, 2, 2, u"2025-03-05"_s, 70.0, Caixa, Vendas},
    };
};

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
              u"1|1|2025-03-31 15:30:00|NORVA"_s);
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
    {"affiliate's own branch", 3, 3, {2025, 3, 1}, {2025, 3, 31}, 0, u"301"},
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
    exec(u"UPDATE NORVA_FIS.CONTA_CONTABIL SET ATIVA = 0 WHERE CODIGO_CONTA_CONTABIL = 9"_s);
    ASSERT_EQ(post(1, 0, marchFirst, marchLast), QString());
    EXPECT_EQ(posted(), u"102"_s);
    EXPECT_EQ(inconsistencies(),
              u"101|Conta de crédito 3.1.01.001 inativa.;103|Conta de crédito 3.1.01.001 inativa."_s);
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

TEST_F(Posting, AMovementPostedWithOtherDataIsNotPostedTwice)
{
    ASSERT_EQ(post(1, 0, marchFirst, marchLast), QString());
    exec(u"UPDATE NORVA_FIS.INTEGRACAO_CONTABIL SET DATA_MOVIMENTO = DATE '2025-05-10' "
         u"WHERE ID_INTEGRACAO_CONTABIL = 101"_s);

    const QString failure = post(1, 0, QDate(2025, 5, 1), QDate(2025, 5, 31));
    EXPECT_TRUE(failure.startsWith(u"ORA-20004: O movimento 101 já foi contabilizado"_s)) << failure.toStdString();
    EXPECT_EQ(posted(), u"101;102;103"_s);

    ASSERT_EQ(post(1, 0, marchFirst, marchLast), QString());
    ASSERT_EQ(post(1, 0, QDate(2025, 5, 1), QDate(2025, 5, 31)), QString());
    EXPECT_EQ(query(u"SELECT DATA_LANCAMENTO FROM NORVA_FIS.LANCAMENTO_CONTABIL WHERE ID_INTEGRACAO_CONTABIL = 101"_s),
              u"2025-05-10 00:00:00"_s);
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
