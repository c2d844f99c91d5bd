// What a simulated run would post, on the review's second page, against what
// the real run then posts; and the run class's forecast where the two could
// part ways.
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolButton>
#include <map>

#include "LibraryFixture.h"
#include "data/Query.h"
#include "forms/DateEdit.h"
#include "posting/PostingForecastPage.h"
#include "posting/PostingRun.h"
#include "posting/U_ProcessarContabilizacao.h"
#include "posting/U_ProcessarContabilizacaoInconsistencia.h"
#include "posting/U_ValidacaoEstruturaPlanoContas.h"

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;
using posting::F_ProcessarContabilizacao;
using posting::TF_ProcessarContabilizacaoInconsistencia;
using posting::TF_ValidacaoEstruturaPlanoContas;

// Debit and credit per account classification, as text with two decimals.
using PerAccount = std::map<QString, std::pair<QString, QString>>;

QString amount(double value)
{
    return QString::number(value, 'f', 2);
}

// The journal's lines of company 1 from 2025-03-01 to `last`, per account.
PerAccount journal(const QString& last = u"2025-03-31"_s)
{
    data::Query query;
    query.setSql({u"select c.classificacao,"_s,
                  u"sum(case when i.natureza = 'D' then i.valor else 0 end) debito,"_s,
                  u"sum(case when i.natureza = 'C' then i.valor else 0 end) credito"_s,
                  u"from norva_fis.lancamento_contabil l"_s,
                  u"join norva_fis.lancamento_contabil_item i on i.id_lancamento = l.id_lancamento"_s,
                  u"join norva_fis.conta_contabil c on c.codigo_empresa = i.codigo_empresa"_s,
                  u"and c.codigo_conta_contabil = i.codigo_conta_contabil"_s,
                  u"where l.codigo_empresa = 1"_s,
                  u"and l.data_lancamento between date '2025-03-01' and date '"_s + last + u"'"_s,
                  u"group by c.classificacao"_s});
    query.open();
    PerAccount lines;
    for (; !query.eof(); query.next())
        lines[query.fieldByName(u"classificacao"_s).asString()] = {
            amount(query.fieldByName(u"debito"_s).asFloat()), amount(query.fieldByName(u"credito"_s).asFloat())};
    return lines;
}

class PostingForecastTest : public DemoLibraryTest {
protected:
    void TearDown() override
    {
        delete F_ProcessarContabilizacao.data();
        DemoLibraryTest::TearDown();
    }

};

TEST_F(PostingForecastTest, TheSecondPageShowsWhatTheRealRunThenPosts)
{
    setCurrentCompany(1);
    auto* screen = application_->createForm(F_ProcessarContabilizacao);
    screen->show();
    screen->EditDataInicial->setDate({2025, 3, 1});
    screen->EditDataFinal->setDate({2025, 12, 31});  // a period with inconsistencies

    QStringList tabs;
    PerAccount foretold;
    QStringList total;
    ui_.onModal = [&](QDialog& dialog) {
        if (dynamic_cast<TF_ValidacaoEstruturaPlanoContas*>(&dialog))
            return dialog.exec();
        auto& review = dynamic_cast<TF_ProcessarContabilizacaoInconsistencia&>(dialog);
        tabs.clear();
        for (int page = 0; page < review.Paginas->count(); ++page)
            tabs << review.Paginas->tabText(page);
        if (!review.LancamentosPrevistos)
            return int(QDialog::Rejected);
        const QStandardItemModel& rows = review.LancamentosPrevistos->rows();
        const QLocale locale;
        const auto number = [&](int row, int column) {
            return amount(locale.toDouble(rows.item(row, column)->text()));
        };
        for (int row = 0; row + 1 < rows.rowCount(); ++row)
            foretold[rows.item(row, 0)->text()] = {number(row, 2), number(row, 3)};
        const int last = rows.rowCount() - 1;
        total = {rows.item(last, 0)->text(), number(last, 2), number(last, 3), rows.item(last, 4)->text()};
        return int(QDialog::Rejected);
    };

    screen->b_inconsitencia->click();
    EXPECT_EQ(tabs, (QStringList{u"Inconsistências"_s, u"Lançamentos previstos"_s}));
    ASSERT_FALSE(foretold.empty());
    EXPECT_TRUE(journal(u"2025-12-31"_s).empty());  // nothing posted
    ASSERT_EQ(total.size(), 4);
    EXPECT_EQ(total[0], u"Total"_s);
    EXPECT_EQ(total[1], total[2]);  // balances

    ui_.answers = {forms::MessageAnswer::Ok, forms::MessageAnswer::Yes, forms::MessageAnswer::Yes};
    tabs.clear();
    screen->b_processar->click();
    ASSERT_TRUE(ui_.texts().last().contains(u"concluído"_s)) << ui_.texts().join(u'\n').toStdString();
    EXPECT_EQ(journal(u"2025-12-31"_s), foretold);
    // The review a real run offers has no second page.
    EXPECT_EQ(tabs, (QStringList{u"Inconsistências"_s}));
}

// Where the forecast and the run could part ways: each situation a change to
// the demo before a simulation and the real run of its scope.
struct Situation {
    const char* name;
    posting::PostingScope scope;
    // Statements run before, with :id a new movement's number.
    QStringList setUp;
    // An account the run must post to.
    const char16_t* account;
};

// A movement of `company` on `day` at the head office, from one account to
// another, both by classification.
QString movement(int company, const QString& day, const QString& debit, const QString& credit)
{
    return u"INSERT INTO NORVA_FIS.INTEGRACAO_CONTABIL (ID_INTEGRACAO_CONTABIL, CODIGO_EMPRESA, ID_FILIAL, "
           u"ID_ORIGEM, DATA_MOVIMENTO, ESPECIE, CHAVE, DOCUMENTO, VALOR, CONTA_DEBITO, CONTA_CREDITO, HISTORICO) "
           u"SELECT :id, %1, NULL, 2, DATE '%2', 'NF-E', :id, 'DOC', 1234.56, "
           u"(SELECT CODIGO_CONTA_CONTABIL FROM NORVA_FIS.CONTA_CONTABIL WHERE CODIGO_EMPRESA = %1 "
           u"AND CLASSIFICACAO = '%3'), "
           u"(SELECT CODIGO_CONTA_CONTABIL FROM NORVA_FIS.CONTA_CONTABIL WHERE CODIGO_EMPRESA = %1 "
           u"AND CLASSIFICACAO = '%4'), 'PREVISTO' FROM DUAL"_s.arg(company)
        .arg(day, debit, credit);
}

const QString closing2024 = u"UPDATE NORVA_FIS.ENCERRAMENTO_EXERCICIO SET DATA_CANCELAMENTO = %1 "
                            u"WHERE ID_ENCERRAMENTO_EXERCICIO = 14"_s;

const Situation situations[] = {
    // Company 1's accounts flagged invalid are sound: the real run has them
    // revalidated and committed first, then posts to them.
    {"an account revalidated before the run", {1, 0, {2025, 3, 1}, {2025, 3, 31}, 0},
     {movement(1, u"2025-03-10"_s, u"1.1.01.004"_s, u"3.1.01.001"_s)}, u"1.1.01.004"},
    // The only branch the screens offer an affiliate stands for all of its
    // books, the head office's among them.
    {"an affiliate's head office", {4, 4, {2025, 3, 1}, {2025, 3, 31}, 0},
     {movement(4, u"2025-03-10"_s, u"1.1.02.001"_s, u"3.1.01.001"_s)}, u"1.1.02.001"},
    // Entries posted in December 2024 while it was open stay as they are.
    {"a period crossing a closed year", {1, 0, {2024, 12, 1}, {2025, 1, 31}, 0},
     {movement(1, u"2024-12-10"_s, u"1.1.01.001"_s, u"3.1.01.001"_s), closing2024.arg(u"SYSDATE"_s),
      u"BEGIN norva_fis.pkg_contabilizacao.gera_contabilizacao(1, 0, DATE '2024-12-01', DATE '2024-12-31', 0); "
      u"END;"_s,
      closing2024.arg(u"NULL"_s)},
     u"3.1.01.001"},
};

class ForecastSituation : public PostingForecastTest, public ::testing::WithParamInterface<Situation> {
protected:
    // The journal's lines above an entry number, per account.
    PerAccount journalAbove(const QString& entry)
    {
        const QStringList rows =
            query(u"SELECT c.CLASSIFICACAO, SUM(CASE i.NATUREZA WHEN 'D' THEN i.VALOR ELSE 0 END), "
                  u"SUM(CASE i.NATUREZA WHEN 'C' THEN i.VALOR ELSE 0 END) FROM NORVA_FIS.LANCAMENTO_CONTABIL_ITEM i "
                  u"JOIN NORVA_FIS.CONTA_CONTABIL c ON c.CODIGO_EMPRESA = i.CODIGO_EMPRESA "
                  u"AND c.CODIGO_CONTA_CONTABIL = i.CODIGO_CONTA_CONTABIL WHERE i.ID_LANCAMENTO > "_s +
                  entry + u" GROUP BY c.CLASSIFICACAO"_s)
                .split(u';', Qt::SkipEmptyParts);
        PerAccount lines;
        for (const QString& row : rows) {
            const QStringList columns = row.split(u'|');
            lines[columns[0]] = {amount(columns[1].toDouble()), amount(columns[2].toDouble())};
        }
        return lines;
    }

    static PerAccount perAccount(const posting::PostingTotals& totals)
    {
        PerAccount lines;
        for (const posting::AccountPosting& account : totals.accounts)
            lines[account.classification] = {amount(account.debit), amount(account.credit)};
        return lines;
    }
};

TEST_P(ForecastSituation, TheForecastIsWhatTheRealRunPosts)
{
    const Situation& s = GetParam();
    const QString id = query(u"SELECT MAX(ID_INTEGRACAO_CONTABIL) + 1 FROM NORVA_FIS.INTEGRACAO_CONTABIL"_s);
    for (const QString& statement : s.setUp)
        exec(statement, statement.contains(u":id"_s) ? QVariantHash{{u"id"_s, id}} : QVariantHash{});
    const QString flags = query(u"SELECT SUM(ESTRUTURA_VALIDA) FROM NORVA_FIS.CONTA_CONTABIL"_s);

    const posting::PostingRun run(s.scope);
    posting::PostingTotals foretold;
    run.simulate([&](const posting::PostingTotals& forecast) { foretold = forecast; });
    EXPECT_EQ(query(u"SELECT SUM(ESTRUTURA_VALIDA) FROM NORVA_FIS.CONTA_CONTABIL"_s), flags);  // rolled back

    // The real run's steps: the revalidation the screen commits first, then
    // the posting.
    const QString highest = query(u"SELECT NVL(MAX(ID_LANCAMENTO), 0) FROM NORVA_FIS.LANCAMENTO_CONTABIL"_s);
    if (run.hasInvalidStructure())
        run.revalidateStructure([](const auto&) {}, [](const QString& message) { FAIL() << message.toStdString(); });
    run.post();
    const PerAccount posted = journalAbove(highest);
    EXPECT_TRUE(posted.contains(QString::fromUtf16(s.account)));
    EXPECT_EQ(perAccount(foretold), posted);
    const QString entries = query(u"SELECT COUNT(*), SUM(VALOR) FROM NORVA_FIS.LANCAMENTO_CONTABIL "
                                  u"WHERE ID_LANCAMENTO > "_s +
                                  highest);
    EXPECT_EQ(u"%1|%2"_s.arg(foretold.entries).arg(foretold.value, 0, 'g', 15), entries);
    EXPECT_EQ(amount(foretold.debit), amount(foretold.credit));

    // What norva-post then says it posted.
    const posting::PostingTotals summary = posting::PostingRun::postedEntries();
    EXPECT_EQ(u"%1|%2"_s.arg(summary.entries).arg(summary.value, 0, 'g', 15), entries);
}

INSTANTIATE_TEST_SUITE_P(PostingForecastTest, ForecastSituation, ::testing::ValuesIn(situations),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             std::erase(name, '\'');
                             return name;
                         });

TEST_F(PostingForecastTest, AStructureLeftInvalidStopsTheSimulationAsItStopsTheRun)
{
    // Company 5's flagged accounts stay invalid after their revalidation.
    posting::PostingTotals foretold;
    double rows = 0;
    posting::PostingRun({5, 0, {2025, 3, 1}, {2025, 3, 31}, 0}).simulate([&](const posting::PostingTotals& forecast) {
        foretold = forecast;
        rows = posting::PostingRun::countInconsistencies();
    });
    EXPECT_GT(rows, 0);
    EXPECT_EQ(foretold.entries, 0);
    EXPECT_TRUE(foretold.accounts.isEmpty());
}

}  // namespace
}  // namespace norva::test
