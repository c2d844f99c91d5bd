// "Processar Contabilização" on the suite's demo database: the lists, the
// preselected company, the company change and the failures while showing.
#include <QApplication>
#include <QTest>

#include "DemoLibraryTest.h"
#include "forms/DateEdit.h"
#include "forms/LookupComboBox.h"
#include "norva/engine/Clock.h"
#include "posting/U_ProcessarContabilizacao.h"

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;
using posting::F_ProcessarContabilizacao;
using posting::TF_ProcessarContabilizacao;

// The rows of a list as "key text", in order.
QStringList rowsOf(const data::ListQuery& list, const QString& keyField, const QString& textField)
{
    QStringList rows;
    for (int row = 0; row < list.rowCount(); ++row)
        rows << list.value(row, keyField).asString() + u' ' + list.value(row, textField).asString();
    return rows;
}

QStringList branchRows(const TF_ProcessarContabilizacao& screen)
{
    return rowsOf(*screen.Q_Filial, u"ID_FILIAL"_s, u"RAZAO_SOCIAL"_s);
}

class ProcessingScreenTest : public DemoLibraryTest {
protected:
    TF_ProcessarContabilizacao& open()
    {
        auto* screen = application_->createForm(F_ProcessarContabilizacao);
        screen->show();
        return *screen;
    }

    void TearDown() override
    {
        delete F_ProcessarContabilizacao.data();
        DemoLibraryTest::TearDown();
    }
};

TEST_F(ProcessingScreenTest, TheSessionsCompanyIsPreselectedWithItsBranches)
{
    const QColor window = QApplication::palette().color(QPalette::Base);
    const QColor inactiveBorder(212, 208, 200);
    const struct {
        int current;
        double company;
        QString companyShown;
        double branch;
        QString branchShown;
        bool branchEnabled;
        QColor branchColour;
    } cases[] = {
        // a non-affiliated branch: its head office
        {2, 1, u" 01-Indústria São João Ltda"_s, 0, u"<Todas>"_s, true, window},
        {6, 5, u" 05-Comércio de Alimentos Bom Preço Ltda"_s, 0, u"<Todas>"_s, true, window},
        {1, 1, u" 01-Indústria São João Ltda"_s, 0, u"<Todas>"_s, true, window},
        // an affiliated company: its own branch record, fixed and greyed
        {4, 4, u" 04-Transportadora São João Ltda"_s, 4, u"( 03) Transportadora São João Ltda"_s, false,
         inactiveBorder},
        // hidden from NORVA: blank, and the branches of the list's first company
        {8, 7, QString(), 0, u"<Todas>"_s, true, window},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        setCurrentCompany(c.current);
        TF_ProcessarContabilizacao& screen = open();
        EXPECT_TRUE(ui_.messages.isEmpty()) << ui_.texts().join(u'\n').toStdString();
        EXPECT_EQ(screen.companyCode(), c.company);
        EXPECT_EQ(screen.DBLookupComboBox1->currentText(), c.companyShown);
        EXPECT_EQ(screen.branch(), c.branch);
        EXPECT_EQ(screen.DBLookupComboBox2->currentText(), c.branchShown);
        EXPECT_EQ(screen.DBLookupComboBox2->isEnabled(), c.branchEnabled);
        EXPECT_EQ(screen.DBLookupComboBox2->palette().color(QPalette::Base), c.branchColour);
        delete &screen;
    }
}

TEST_F(ProcessingScreenTest, AnUnknownCompanyGetsNoPreselectionAndNoBranchList)
{
    setCurrentCompany(99);
    TF_ProcessarContabilizacao& screen = open();
    EXPECT_TRUE(ui_.messages.isEmpty());
    EXPECT_EQ(screen.DBLookupComboBox1->currentText(), QString());
    EXPECT_FALSE(screen.Q_Filial->isActive());
    EXPECT_EQ(screen.DBLookupComboBox2->count(), 0);
    EXPECT_EQ(screen.companyCode(), 7);  // the list's first row, as the list stands
}

TEST_F(ProcessingScreenTest, ListsTheCompaniesAndBranchesTheUserMaySeeInTheirOrder)
{
    setCurrentCompany(1);
    TF_ProcessarContabilizacao& screen = open();
    EXPECT_EQ(rowsOf(*screen.Q_Empresa, u"CODIGO_EMPRESA"_s, u"EMPRESA"_s),
              (QStringList{u"7  07-Agropecuária Vale Verde S.A."_s, u"5  05-Comércio de Alimentos Bom Preço Ltda"_s,
                           u"1  01-Indústria São João Ltda"_s, u"4  04-Transportadora São João Ltda"_s}));
    EXPECT_EQ(branchRows(screen), (QStringList{u"2 ( 01) Indústria São João Ltda - Campinas"_s,
                                               u"3 ( 02) Indústria São João Ltda - Recife"_s, u"1 <Matriz>"_s,
                                               u"0 <Todas>"_s}));
}

TEST_F(ProcessingScreenTest, OffersOrigin15OnlyWithCostPostingAndNever0_9Or99)
{
    const QStringList common{u"0 <Todas>"_s,
                             u"1 ( 01) Compras"_s,
                             u"2 ( 02) Faturamento"_s,
                             u"3 ( 03) Contas a Pagar"_s,
                             u"4 ( 04) Contas a Receber"_s,
                             u"5 ( 05) Tesouraria"_s,
                             u"6 ( 06) Conciliação Bancária"_s,
                             u"7 ( 07) Estoque"_s,
                             u"8 ( 08) Folha de Pagamento"_s,
                             u"10 ( 10) Ativo Imobilizado"_s,
                             u"11 ( 11) Livros Fiscais"_s};
    const struct {
        const char16_t* flag;
        QStringList rows;
    } cases[] = {
        {u"1", common + QStringList{u"15 ( 15) Contabilização de Custos"_s}},
        {u"0", common},
        {u"NULL", common},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.flag).toStdString());
        exec(u"UPDATE NORVA.CONFIG_NORVA SET UTILIZA_CTB_CUSTO = "_s + QString::fromUtf16(c.flag));
        TF_ProcessarContabilizacao& screen = open();
        EXPECT_EQ(rowsOf(*screen.Q_Origem, u"ORIGEM"_s, u"DESCRICAO"_s), c.rows);
        EXPECT_EQ(screen.origin(), 0);
        EXPECT_EQ(screen.DBLookupComboBox3->currentText(), u"<Todas>"_s);
        delete &screen;
    }
}

TEST_F(ProcessingScreenTest, BothDatesStartAtTheWorkstationsDate)
{
    engine::setServerClockOffset(-3 * 86400);
    TF_ProcessarContabilizacao& screen = open();
    EXPECT_EQ(screen.periodStart(), QDate::currentDate());
    EXPECT_EQ(screen.periodEnd(), QDate::currentDate());
    EXPECT_EQ(screen.EditDataInicial->text(), QDate::currentDate().toString(application_->shortDateFormat()));
}

TEST_F(ProcessingScreenTest, ADateEditorMayBeEmptiedAndKeepsItsLastValidDate)
{
    TF_ProcessarContabilizacao& screen = open();
    screen.EditDataInicial->setText(u"31/02/2025"_s);
    EXPECT_EQ(screen.periodStart(), QDate::currentDate());
    screen.EditDataInicial->setText(u"15/03/2025"_s);
    EXPECT_EQ(screen.periodStart(), QDate(2025, 3, 15));
    screen.EditDataInicial->clear();
    EXPECT_FALSE(screen.periodStart().isValid());
}

TEST_F(ProcessingScreenTest, LeavingTheCompanySelectorReloadsTheBranchesAndResetsTheBranch)
{
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
        SCOPED_TRACE(int(key));
        setCurrentCompany(1);
        TF_ProcessarContabilizacao& screen = open();
        QApplication::setActiveWindow(&screen);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
        emit screen.DBLookupComboBox2->activated(1);  // the user picks "( 02) ... Recife"
        ASSERT_EQ(screen.branch(), 3);
        exec(u"INSERT INTO NORVA_FIS.FILIAL VALUES (9, 1, 7, 9, 0)"_s);  // seen only after a reload

        screen.DBLookupComboBox1->setFocus();
        QTest::keyClick(screen.DBLookupComboBox1, key);
        EXPECT_EQ(QApplication::focusWidget(), screen.DBLookupComboBox2);
        EXPECT_EQ(screen.branch(), 0);
        EXPECT_EQ(screen.DBLookupComboBox2->currentText(), u"<Todas>"_s);
        EXPECT_EQ(screen.Q_Filial->rowCount(), 5);
        exec(u"DELETE NORVA_FIS.FILIAL WHERE ID_FILIAL = 9"_s);
        delete &screen;
    }
}

TEST_F(ProcessingScreenTest, ChoosingACompanyInTheDropDownLoadsItsBranches)
{
    setCurrentCompany(1);
    TF_ProcessarContabilizacao& screen = open();
    const struct {
        int row;
        double company;
        double branch;
        bool enabled;
    } choices[] = {{3, 4, 4, false}, {1, 5, 0, true}};
    for (const auto& c : choices) {
        SCOPED_TRACE(c.row);
        emit screen.DBLookupComboBox1->activated(c.row);
        screen.DBLookupComboBox1->hidePopup();
        QCoreApplication::processEvents();
        EXPECT_EQ(screen.companyCode(), c.company);
        EXPECT_EQ(screen.DBLookupComboBox1->keyValue().toDouble(), c.company);
        EXPECT_EQ(screen.branch(), c.branch);
        EXPECT_EQ(screen.DBLookupComboBox2->isEnabled(), c.enabled);
    }
}

TEST_F(ProcessingScreenTest, AFailingListIsReportedAndTheScreenOpensWithWhatWasFilled)
{
    exec(u"DROP VIEW NORVA.EMPRESAS_PERMITIDAS"_s);
    TF_ProcessarContabilizacao& screen = open();
    EXPECT_TRUE(screen.isVisible());
    ASSERT_EQ(ui_.messages.size(), 1);
    EXPECT_TRUE(ui_.messages[0].text.contains(u"ORA-00942"_s)) << ui_.messages[0].text.toStdString();
    EXPECT_FALSE(screen.Q_Empresa->isActive());
    EXPECT_FALSE(screen.Q_Origem->isActive());
    EXPECT_FALSE(screen.periodStart().isValid());  // the rest of the show step was skipped
}

TEST_F(ProcessingScreenTest, AFailingCompanyChangeLeavesTheBranchSelectorAsItWas)
{
    setCurrentCompany(4);
    TF_ProcessarContabilizacao& screen = open();
    ASSERT_FALSE(screen.DBLookupComboBox2->isEnabled());
    exec(u"DROP VIEW NORVA.EMPRESAS_PERMITIDAS"_s);
    emit screen.DBLookupComboBox1->exited();
    ASSERT_EQ(ui_.messages.size(), 1);
    EXPECT_TRUE(ui_.messages[0].text.contains(u"ORA-00942"_s));
    EXPECT_FALSE(screen.Q_Filial->isActive());
    EXPECT_FALSE(screen.DBLookupComboBox2->isEnabled());
    EXPECT_EQ(screen.branch(), 4);
}

}  // namespace
}  // namespace norva::test
