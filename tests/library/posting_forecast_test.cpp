// What a simulated run would post, on the review's second page, against what
// the real run then posts; and the run class's totals for the same scope.
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrinter>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTabWidget>
#include <QToolButton>
#include <map>

#include "LibraryFixture.h"
#include "PdfText.h"
#include "data/Query.h"
#include "data/ValueText.h"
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
        total = {rows.item(last, 0)->text(), number(last, 2), number(last, 3), number(last, 4)};
        return int(QDialog::Rejected);
    };

    screen->b_inconsitencia->click();
    EXPECT_EQ(tabs, (QStringList{u"I&nconsistências"_s, u"&Lançamentos previstos"_s}));
    ASSERT_FALSE(foretold.empty());
    EXPECT_TRUE(journal(u"2025-12-31"_s).empty());  // nothing posted
    ASSERT_EQ(total.size(), 4);
    EXPECT_EQ(total[0], u"Total"_s);
    EXPECT_EQ(total[1], total[2]);  // balances
    EXPECT_EQ(total[3], amount(0));

    ui_.answers = {forms::MessageAnswer::Ok, forms::MessageAnswer::Yes, forms::MessageAnswer::Yes};
    tabs.clear();
    screen->b_processar->click();
    ASSERT_TRUE(ui_.texts().last().contains(u"concluído"_s)) << ui_.texts().join(u'\n').toStdString();
    EXPECT_EQ(journal(u"2025-12-31"_s), foretold);
    // The review a real run offers has no second page.
    EXPECT_EQ(tabs, (QStringList{u"I&nconsistências"_s}));
}

// Every column of the page adds up to its total row, each heading says what
// its column means, and the entries are counted once under the grid.
TEST_F(PostingForecastTest, ThePageFoots)
{
    const posting::PostingRun run(march());
    posting::PostingTotals totals;
    run.simulate([&] { totals = run.postedTotals(); });
    ASSERT_GT(totals.accounts.size(), 2);
    const posting::PostingForecastPage page(totals);
    const QStandardItemModel& rows = page.rows();
    const QLocale locale;
    const auto number = [&](int row, int column) {
        bool ok = false;
        const double value = locale.toDouble(rows.item(row, column)->text(), &ok);
        EXPECT_TRUE(ok) << rows.item(row, column)->text().toStdString();
        return value;
    };
    using Page = posting::PostingForecastPage;
    const int last = rows.rowCount() - 1;
    ASSERT_EQ(last, totals.accounts.size());
    EXPECT_EQ(rows.item(last, Page::Classificacao)->text(), u"Total"_s);
    for (const int column : {Page::Debito, Page::Credito, Page::Saldo, Page::Lancamentos}) {
        SCOPED_TRACE(rows.horizontalHeaderItem(column)->text().toStdString());
        double sum = 0;
        for (int row = 0; row < last; ++row)
            sum += number(row, column);
        EXPECT_EQ(amount(sum), amount(number(last, column)));
    }
    for (int row = 0; row < last; ++row)
        EXPECT_EQ(amount(number(row, Page::Saldo)), amount(number(row, Page::Debito) - number(row, Page::Credito)));
    EXPECT_EQ(amount(number(last, Page::Saldo)), amount(0));
    // An entry touches two accounts at least: the column counts it per account.
    EXPECT_GE(number(last, Page::Lancamentos), 2 * totals.entries);

    for (int column = 0; column < rows.columnCount(); ++column)
        EXPECT_FALSE(rows.horizontalHeaderItem(column)->toolTip().isEmpty()) << column;
    EXPECT_TRUE(rows.horizontalHeaderItem(Page::Lancamentos)->toolTip().contains(u"uma vez por conta"_s));
    const QString summary = page.entriesText();
    EXPECT_TRUE(summary.startsWith(locale.toString(qlonglong(totals.entries)) + u" lançamentos no valor total de "_s +
                                   data::numberText(totals.value, 2) + u'.'))
        << summary.toStdString();
    EXPECT_TRUE(summary.contains(u"contado aqui uma vez"_s));
}

// On "Lançamentos previstos" the tool bar acts on that page: its own report
// and its own export; the tabs turn with their Alt accelerators and with
// Ctrl+Tab.
TEST_F(PostingForecastTest, PrintAndExportActOnThePageShown)
{
    setCurrentCompany(1);
    auto* screen = application_->createForm(F_ProcessarContabilizacao);
    screen->show();
    screen->EditDataInicial->setDate({2025, 3, 1});
    screen->EditDataFinal->setDate({2025, 3, 31});
    QTemporaryDir out;
    QString exportName;
    QString proposed;
    QList<int> pages;  // the page shown after each key
    QStringList forecastReport;
    QStringList gridReport;
    posting::PostingTotals totals;
    ui_.onModal = [&](QDialog& dialog) {
        if (auto* save = dynamic_cast<QFileDialog*>(&dialog)) {
            proposed = QFileInfo(save->selectedFiles().value(0)).fileName();
            save->selectFile(out.filePath(exportName));
            return int(QDialog::Accepted);
        }
        if (dynamic_cast<TF_ValidacaoEstruturaPlanoContas*>(&dialog))
            return dialog.exec();
        auto& review = dynamic_cast<TF_ProcessarContabilizacaoInconsistencia&>(dialog);
        review.show();
        QApplication::setActiveWindow(&review);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&review));
        using Keys = std::pair<Qt::Key, Qt::KeyboardModifiers>;
        for (const auto& [key, modifiers] : {Keys{Qt::Key_Tab, Qt::ControlModifier},
                                             Keys{Qt::Key_Tab, Qt::ControlModifier},
                                             Keys{Qt::Key_L, Qt::AltModifier},
                                             Keys{Qt::Key_N, Qt::AltModifier},
                                             Keys{Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier}}) {
            QTest::keyClick(&review, key, modifiers);
            pages << review.Paginas->currentIndex();
        }
        const auto printed = [&](const QString& name) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out.filePath(name));
            review.printTo(printer);
            return pdfPages(out.filePath(name));
        };
        EXPECT_TRUE(review.forecastShown());
        forecastReport = printed(u"previstos.pdf"_s);
        exportName = u"previstos.csv"_s;
        review.B_Exportar->click();
        review.Paginas->setCurrentIndex(0);
        gridReport = printed(u"grade.pdf"_s);
        review.hide();
        return int(QDialog::Rejected);
    };
    screen->b_inconsitencia->click();
    EXPECT_TRUE(ui_.messages.isEmpty()) << ui_.texts().join(u'\n').toStdString();
    EXPECT_EQ(pages, (QList<int>{1, 0, 1, 0, 1}));
    EXPECT_EQ(proposed, u"lancamentos-previstos_empresa01_2025-03-01_a_2025-03-31.xlsx"_s);

    const posting::PostingRun run(march());
    run.simulate([&] { totals = run.postedTotals(); });
    ASSERT_EQ(forecastReport.size(), 1);
    const QString& page = forecastReport[0];
    for (const QString& text : {u"Lançamentos Previstos"_s, u"SIMULAÇÃO — nada foi contabilizado"_s, u"Débito"_s,
                                u"Saldo"_s, u"Total"_s, data::numberText(totals.debit, 2), u"Pág. 1 de 1"_s,
                                totals.accounts.first().description})
        EXPECT_TRUE(page.contains(text)) << text.toStdString() << '\n' << page.toStdString();
    EXPECT_FALSE(page.contains(u"Relação Inconsistências"_s));
    ASSERT_FALSE(gridReport.isEmpty());
    EXPECT_TRUE(gridReport[0].contains(u"Relação Inconsistências Contabilização"_s));

    QFile csv(out.filePath(u"previstos.csv"_s));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(u"\r\n"_s);
    EXPECT_EQ(lines.value(0), u"Classificação;Descrição;Débito;Crédito;Saldo;Lançamentos"_s);
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const QString total = u"Total;;%1;%1;0,00;"_s.arg(brazil.toString(totals.debit, 'f', 2).remove(u'.'));
    EXPECT_EQ(lines.filter(u"Total;"_s).value(0).left(total.size()), total);
    delete screen;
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
