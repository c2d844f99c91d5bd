// What a simulated run would post, on the review's second page, against what
// the real run then posts; and the run class's totals for the same scope.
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

    posting::PostingScope march() const { return {1, 0, {2025, 3, 1}, {2025, 3, 31}, 0}; }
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

TEST_F(PostingForecastTest, TheRunsTotalsForAScopeAreItsEntries)
{
    const posting::PostingRun run(march());
    posting::PostingTotals foretold;
    run.simulate([&] { foretold = run.postedTotals(); });
    EXPECT_EQ(run.postedTotals().entries, 0);  // rolled back

    run.post();
    const posting::PostingTotals posted = run.postedTotals();
    ASSERT_GT(posted.entries, 0);
    EXPECT_EQ(foretold.entries, posted.entries);
    EXPECT_EQ(amount(foretold.value), amount(posted.value));
    EXPECT_EQ(amount(foretold.debit), amount(foretold.credit));
    EXPECT_EQ(amount(foretold.debit), amount(foretold.value));
    PerAccount perAccount;
    for (const posting::AccountPosting& account : foretold.accounts)
        perAccount[account.classification] = {amount(account.debit), amount(account.credit)};
    EXPECT_EQ(perAccount, journal());

    // Another origin or branch than the posted entries' sees none of them.
    for (const auto& [branch, origin] : {std::pair{1.0, 0.0}, {0.0, 99.0}}) {
        posting::PostingScope other = march();
        other.branch = branch;
        other.origin = origin;
        const posting::PostingTotals none = posting::PostingRun(other).postedTotals();
        EXPECT_LT(none.entries, posted.entries) << branch << ' ' << origin;
    }
}

}  // namespace
}  // namespace norva::test
