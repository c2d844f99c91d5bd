// Amounts read in the workstation's own notation, whatever it is: the suite's
// CTest runs these cases again on a Brazilian workstation (pt_BR.UTF-8) and
// on a C one, and each case checks the notation the process was given.
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

#include "SearchDialogTest.h"
#include "data/Query.h"
#include "posting/PostingForecastPage.h"
#include "search/C_PesquisaGlobal2.h"
#include "search/DBGrid.h"

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;

// What a workstation writes and reads, as its users know it.
struct Notation {
    QString amount;    // 5732565.14 to the cent
    QString negative;  // -5732565.14
    QString typed;     // 49000.5 as its users type it
};

// The notation of the workstation the process runs on; nothing when it is
// neither of the two the suite runs these cases on.
std::optional<Notation> workstation()
{
    const QString name = QLocale::system().name();
    if (name == u"pt_BR"_s)
        return Notation{u"5.732.565,14"_s, u"-5.732.565,14"_s, u"49.000,5"_s};
    if (name == u"C"_s)
        return Notation{u"5,732,565.14"_s, u"-5,732,565.14"_s, u"49000.5"_s};
    return std::nullopt;
}

class WorkstationFormatTest : public SearchDialogTest {
protected:
    void SetUp() override
    {
        notation_ = workstation();
        if (!notation_)
            GTEST_SKIP() << "a workstation notation the suite does not run on: "
                         << QLocale::system().name().toStdString();
        SearchDialogTest::SetUp();
    }

    std::optional<Notation> notation_;
};

TEST_F(WorkstationFormatTest, TheForecastPageWritesAmountsAsTheWorkstationDoes)
{
    posting::PostingTotals totals;
    totals.accounts = {{u"1.1.01.001"_s, u"CAIXA"_s, 5732565.14, 0, 1, 5732565.14},
                       {u"2.1.01.001"_s, u"FORNECEDORES"_s, 0, 5732565.14, 1, 5732565.14}};
    totals.entries = 1;
    totals.value = 5732565.14;
    const posting::PostingForecastPage page(totals);
    const QStandardItemModel& rows = page.rows();
    using Page = posting::PostingForecastPage;
    EXPECT_EQ(rows.item(0, Page::Debito)->text(), notation_->amount);
    EXPECT_EQ(rows.item(0, Page::Saldo)->text(), notation_->amount);
    EXPECT_EQ(rows.item(1, Page::Saldo)->text(), notation_->negative);
    EXPECT_EQ(rows.item(2, Page::Credito)->text(), notation_->amount);
    EXPECT_TRUE(page.entriesText().contains(notation_->amount)) << page.entriesText().toStdString();
}

// A value typed as the workstation writes it finds the rows a statement finds
// with the number itself.
TEST_F(WorkstationFormatTest, ASearchValueIsTypedAsTheWorkstationWritesIt)
{
    const QString movements = u"SELECT ID_INTEGRACAO_CONTABIL, VALOR FROM NORVA_FIS.INTEGRACAO_CONTABIL"_s;
    data::Query count;
    count.setSql({u"SELECT COUNT(*) N FROM NORVA_FIS.INTEGRACAO_CONTABIL WHERE VALOR >= 49000.5"_s});
    count.open();
    const int expected = count.fieldByName(u"N"_s).asInteger();
    ASSERT_GT(expected, 0);
    search::TF_PesquisaGlobal2& dialog = *search::C_PesquisaGlobal2::F_PesquisaGlobal2;
    onModal([&](QDialog&) {
        dialog.ComboBox1->setCurrentIndex(1);
        dialog.ComboBox2->setCurrentText(u">="_s);
        dialog.Word_Search->setFocus();
        dialog.Word_Search->setText(notation_->typed);
        QTest::keyClick(dialog.Word_Search, Qt::Key_Return);
        dialog.DBGrid1->rows().fetchAll();
        EXPECT_EQ(dialog.DBGrid1->rowCount(), expected);
        EXPECT_TRUE(ui_.messages.isEmpty()) << ui_.texts().join(u'\n').toStdString();
        dialog.B_Cancela->click();
    });
    search::F_PesquisaGlobal2().Open(movements, 1, 2, 1, search::pgWordSearch);
}

}  // namespace
}  // namespace norva::test
