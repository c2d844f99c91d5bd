// "Processar Contabilização" on the suite's demo database: the lists, the
// preselected company, the company change and the failures while showing.
#include <QApplication>
#include <QTest>

#include "LibraryFixture.h"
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
    // Showing the form is what loads its lists and preselects the company, so every check follows
    // this call. The caller owns the returned screen and deletes it through its address.
    TF_ProcessarContabilizacao& open()
    {
        auto* screen = application_->createForm(F_ProcessarContabilizacao);
        screen->show();
        return *screen;
    }

    // Deletes the form a test left open, as several tests never delete theirs, before the base
    // fixture's own teardown runs.
    void TearDown() override
    {
        delete F_ProcessarContabilizacao.data();
        DemoLibraryTest::TearDown();
    }
};

TEST_F(ProcessingScreenTest, TheSessionsCompanyIsPreselectedWithItsBranches)
{
    // An enabled branch selector keeps the application's ordinary base colour.
    const QColor window = QApplication::palette().color(QPalette::Base);
    // The greyed base colour the screen gives a branch selector it has fixed.
    const QColor inactiveBorder(212, 208, 200);
    // current is the session's company before the screen opens; the rest is what the open screen
    // must show for it.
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        // Set before open(), because the preselection happens in the show step.
        setCurrentCompany(c.current);
        TF_ProcessarContabilizacao& screen = open();
        // Showing raises no message in any case; on failure the texts of the messages that did
        // come are printed.
        EXPECT_TRUE(ui_.messages.isEmpty()) << ui_.texts().join(u'\n').toStdString();
        EXPECT_EQ(screen.companyCode(), c.company);
        EXPECT_EQ(screen.DBLookupComboBox1->currentText(), c.companyShown);
        EXPECT_EQ(screen.branch(), c.branch);
        EXPECT_EQ(screen.DBLookupComboBox2->currentText(), c.branchShown);
        EXPECT_EQ(screen.DBLookupComboBox2->isEnabled(), c.branchEnabled);
        EXPECT_EQ(screen.DBLookupComboBox2->palette().color(QPalette::Base), c.branchColour);
        // Each case opens a fresh screen, so the next session company goes through the show step
        // again.
        delete &screen;
    }
}

// A blank company selector loads no branches, not even when the focus leaves
// it: the list's first company was never the user's choice.
TEST_F(ProcessingScreenTest, NoCompanyShownLoadsNoBranchList)
{
    // Neither company is in the selector's list, so the selector is left blank.
    const struct {
        const char* name;
        int current;
    } cases[] = {
        {"a company unknown to the suite", 99},
        {"a company hidden from NORVA", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setCurrentCompany(c.current);
        TF_ProcessarContabilizacao& screen = open();
        // The window must be active for setFocus and the Tab key to reach the selector; the ASSERT
        // stops the case otherwise.
        QApplication::setActiveWindow(&screen);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
        screen.DBLookupComboBox1->setFocus();
        // Tab leaves the selector, which is the step that would load the branches of the company
        // shown.
        QTest::keyClick(screen.DBLookupComboBox1, Qt::Key_Tab);
        EXPECT_TRUE(ui_.messages.isEmpty());
        EXPECT_EQ(screen.DBLookupComboBox1->currentText(), QString());
        // A row of -1 means the selector shows no row at all.
        EXPECT_EQ(screen.DBLookupComboBox1->shownRow(), -1);
        EXPECT_FALSE(screen.Q_Filial->isActive());
        EXPECT_EQ(screen.DBLookupComboBox2->count(), 0);
        // The code is still that of row 0 of the company list, whose order puts company 7 first,
        // even though nothing is shown.
        EXPECT_EQ(screen.companyCode(), 7);  // the list's first row, as the list stands
        delete &screen;
    }
}

TEST_F(ProcessingScreenTest, ListsTheCompaniesAndBranchesTheUserMaySeeInTheirOrder)
{
    // With company 1 preselected, the branch list below is that company's.
    setCurrentCompany(1);
    TF_ProcessarContabilizacao& screen = open();
    // The companies come as 7, 5, 1, 4, not in code order; each text starts with a blank, hence
    // the two blanks after the key.
    EXPECT_EQ(rowsOf(*screen.Q_Empresa, u"CODIGO_EMPRESA"_s, u"EMPRESA"_s),
              (QStringList{u"7  07-Agropecuária Vale Verde S.A."_s, u"5  05-Comércio de Alimentos Bom Preço Ltda"_s,
                           u"1  01-Indústria São João Ltda"_s, u"4  04-Transportadora São João Ltda"_s}));
    // Company 1's two branches, then its head office as <Matriz> under key 1, then <Todas> under
    // key 0 in last place.
    EXPECT_EQ(branchRows(screen), (QStringList{u"2 ( 01) Indústria São João Ltda - Campinas"_s,
                                               u"3 ( 02) Indústria São João Ltda - Recife"_s, u"1 <Matriz>"_s,
                                               u"0 <Todas>"_s}));
}

TEST_F(ProcessingScreenTest, OffersOrigin15OnlyWithCostPostingAndNever0_9Or99)
{
    // Origins 0 to 11 without 9; 15 is added only in the first case below.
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
        // Each case overwrites the flag before opening, so no case depends on the one before; NULL
        // goes into the statement as the SQL literal.
        exec(u"UPDATE NORVA.CONFIG_NORVA SET UTILIZA_CTB_CUSTO = "_s + QString::fromUtf16(c.flag));
        TF_ProcessarContabilizacao& screen = open();
        EXPECT_EQ(rowsOf(*screen.Q_Origem, u"ORIGEM"_s, u"DESCRICAO"_s), c.rows);
        // Whatever the flag, origin 0, shown as <Todas>, is preselected.
        EXPECT_EQ(screen.origin(), 0);
        EXPECT_EQ(screen.DBLookupComboBox3->currentText(), u"<Todas>"_s);
        delete &screen;
    }
}

TEST_F(ProcessingScreenTest, BothDatesStartAtTheWorkstationsDate)
{
    // The server clock is put three days back, so a date taken from it would differ from the
    // workstation's.
    engine::setServerClockOffset(-3 * 86400);
    TF_ProcessarContabilizacao& screen = open();
    EXPECT_EQ(screen.periodStart(), QDate::currentDate());
    EXPECT_EQ(screen.periodEnd(), QDate::currentDate());
    // The editor shows the date in the application's short date format.
    EXPECT_EQ(screen.EditDataInicial->text(), QDate::currentDate().toString(application_->shortDateFormat()));
}

// The date of an editor is the one it shows: a text that is no date never
// stands for an earlier date.
TEST_F(ProcessingScreenTest, ADateEditorsDateIsTheOneItShows)
{
    TF_ProcessarContabilizacao& screen = open();
    const struct {
        QString text;
        QDate date;
        bool invalid;
    } cases[] = {
        {u"15/03/2025"_s, {2025, 3, 15}, false},
        {u"31/02/2025"_s, {}, true},
        {u"12/0"_s, {}, true},
        {QString(), {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Starts each case from today's date, so a text that is no date cannot pass for the date
        // the editor held before.
        screen.EditDataInicial->setDate(QDate::currentDate());
        screen.EditDataInicial->setText(c.text);
        EXPECT_EQ(screen.periodStart(), c.date);
        EXPECT_EQ(screen.EditDataInicial->holdsInvalidDate(), c.invalid);
    }
}

// Leaving a date editor with a text that is no date says which field it is,
// keeps the text and puts the focus back; a date or an empty editor passes.
TEST_F(ProcessingScreenTest, LeavingADateEditorWithNoDateSaysSoAndStaysThere)
{
    const struct {
        const char* name;
        // A pointer to member, so the same keystrokes run on either date editor.
        forms::DateEdit* TF_ProcessarContabilizacao::*editor;
        QString typed;
        QString message;
    } cases[] = {
        {"impossible start", &TF_ProcessarContabilizacao::EditDataInicial, u"31022025"_s,
         u"Período inicial: \"31/02/2025\" não é uma data válida !"_s},
        {"half-typed end", &TF_ProcessarContabilizacao::EditDataFinal, u"1203"_s,
         u"Período final: \"12/03/____\" não é uma data válida !"_s},
        {"a date", &TF_ProcessarContabilizacao::EditDataInicial, u"29022024"_s, QString()},
        {"emptied", &TF_ProcessarContabilizacao::EditDataFinal, QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui_.messages.clear();
        TF_ProcessarContabilizacao& screen = open();
        QApplication::setActiveWindow(&screen);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
        forms::DateEdit* editor = screen.*c.editor;
        editor->setFocus();
        // Selecting all and pressing Delete empties the editor before the digits are typed.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        // Only digits are typed; the editor adds the separators, so "31022025" shows as
        // "31/02/2025" and "1203" as "12/03/____".
        QTest::keyClicks(editor, c.typed);
        // Taken before leaving, to prove that leaving changes no text.
        const QString shown = editor->displayText();
        QTest::keyClick(editor, Qt::Key_Tab);
        // Lets anything the exit queued, such as the message or the focus change, run before the
        // checks.
        QCoreApplication::processEvents();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(ui_.messages.isEmpty()) << ui_.texts().join(u'\n').toStdString();
            EXPECT_NE(QApplication::focusWidget(), editor);
        } else {
            EXPECT_EQ(ui_.texts(), QStringList{c.message});
            EXPECT_EQ(ui_.messages.first().icon, forms::MessageIcon::Error);
            // Focus is back in the editor the message named.
            EXPECT_EQ(QApplication::focusWidget(), editor);
        }
        EXPECT_EQ(editor->displayText(), shown);
        delete &screen;
    }
}

// Leaving the company selector with the company the branches were loaded for
// keeps the user's branch; with another company they are reloaded and the
// branch is reset.
TEST_F(ProcessingScreenTest, LeavingTheCompanySelectorReloadsTheBranchesOnlyForAnotherCompany)
{
    const struct {
        const char* name;
        Qt::Key key;
        // Company 1 is row 2 of the list 7, 5, 1, 4.
        int companyRow;  // -1: the company stays
        double branch;
        QString branchShown;
        // 4 means the branches were not reloaded; 5 means they were and the inserted branch 9 came
        // in.
        int branchRows;
    } cases[] = {
        {"Tab, same company", Qt::Key_Tab, -1, 3, u"( 02) Indústria São João Ltda - Recife"_s, 4},
        {"Enter, same company", Qt::Key_Return, -1, 3, u"( 02) Indústria São João Ltda - Recife"_s, 4},
        {"Tab after another company and back", Qt::Key_Tab, 2, 0, u"<Todas>"_s, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts on company 1 and a fresh screen.
        setCurrentCompany(1);
        TF_ProcessarContabilizacao& screen = open();
        QApplication::setActiveWindow(&screen);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
        screen.DBLookupComboBox2->setFocus();
        // Home goes to the first branch, "( 01) ... Campinas", key 2, and Down then moves to key
        // 3.
        QTest::keyClick(screen.DBLookupComboBox2, Qt::Key_Home);
        QTest::keyClick(screen.DBLookupComboBox2, Qt::Key_Down);  // "( 02) ... Recife"
        ASSERT_EQ(screen.branch(), 3);
        // A branch row that only a reload can show; the row count below tells whether the branches
        // were reloaded.
        exec(u"INSERT INTO NORVA_FIS.FILIAL VALUES (9, 1, 7, 9, 0)"_s);  // seen only after a reload

        screen.DBLookupComboBox1->setFocus();
        if (c.companyRow >= 0) {
            // Passing through company 4 and back ends on company 1, but the exit still reloads the
            // branches and resets the branch to <Todas>.
            QTest::keyClick(screen.DBLookupComboBox1, Qt::Key_Down);  // company 4
            QTest::keyClick(screen.DBLookupComboBox1, Qt::Key_Up);    // company 1 again
            ASSERT_EQ(screen.DBLookupComboBox1->currentIndex(), c.companyRow);
        }
        QTest::keyClick(screen.DBLookupComboBox1, c.key);
        // Both Tab and Enter move the focus on to the branch selector.
        EXPECT_EQ(QApplication::focusWidget(), screen.DBLookupComboBox2);
        EXPECT_EQ(screen.companyCode(), 1);
        EXPECT_EQ(screen.branch(), c.branch);
        EXPECT_EQ(screen.DBLookupComboBox2->currentText(), c.branchShown);
        EXPECT_EQ(screen.Q_Filial->rowCount(), c.branchRows);
        // Removing branch 9 again gives the next case 4 branch rows to start from.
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
        // Emitting activated stands for a pick in the drop-down without opening it; hidePopup and
        // processEvents let what follows a pick run.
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
    // The view behind the company list is dropped before the screen opens, so loading that list
    // fails with Oracle's ORA-00942.
    exec(u"DROP VIEW NORVA.EMPRESAS_PERMITIDAS"_s);
    TF_ProcessarContabilizacao& screen = open();
    EXPECT_TRUE(screen.isVisible());
    // The failure is reported once, and the screen still opens.
    ASSERT_EQ(ui_.messages.size(), 1);
    EXPECT_TRUE(ui_.messages[0].text.contains(u"ORA-00942"_s)) << ui_.messages[0].text.toStdString();
    EXPECT_FALSE(screen.Q_Empresa->isActive());
    EXPECT_FALSE(screen.Q_Origem->isActive());
    // Neither the origins nor the dates were filled after the failure.
    EXPECT_FALSE(screen.periodStart().isValid());  // the rest of the show step was skipped
}

TEST_F(ProcessingScreenTest, AFailingCompanyChangeLeavesTheBranchSelectorAsItWas)
{
    setCurrentCompany(4);
    TF_ProcessarContabilizacao& screen = open();
    ASSERT_FALSE(screen.DBLookupComboBox2->isEnabled());
    // Dropped after the screen opened, so only the company change fails.
    exec(u"DROP VIEW NORVA.EMPRESAS_PERMITIDAS"_s);
    emit screen.DBLookupComboBox1->activated(2);  // company 1
    ASSERT_EQ(ui_.messages.size(), 1);
    EXPECT_TRUE(ui_.messages[0].text.contains(u"ORA-00942"_s));
    EXPECT_FALSE(screen.Q_Filial->isActive());
    // The selector stays as company 4 left it: disabled, with branch 4.
    EXPECT_FALSE(screen.DBLookupComboBox2->isEnabled());
    EXPECT_EQ(screen.branch(), 4);

    // Nothing was loaded for company 1: leaving the selector tries again.
    emit screen.DBLookupComboBox1->exited();
    // A second message shows that the exit tried the load again and failed again.
    EXPECT_EQ(ui_.messages.size(), 2);
}

// Esc with a selector's list open closes only the list, as everywhere else;
// the next Esc closes the screen.
TEST_F(ProcessingScreenTest, EscWithADropDownOpenClosesOnlyTheList)
{
    setCurrentCompany(1);
    TF_ProcessarContabilizacao& screen = open();
    QApplication::setActiveWindow(&screen);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    // Both the origin selector and the company selector are tried, each with its list open.
    for (forms::LookupComboBox* selector : {screen.DBLookupComboBox3, screen.DBLookupComboBox1}) {
        SCOPED_TRACE(selector->objectName().toStdString());
        const QVariant key = selector->keyValue();
        selector->setFocus();
        selector->showPopup();
        // Waits until the list is really open; the ASSERT stops if it never opens.
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        // Esc goes to whatever holds the focus while the list is open, as a user's key would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
        EXPECT_TRUE(screen.isVisible());
        // Esc picks nothing: the selector keeps the key it had before its list was opened.
        EXPECT_EQ(selector->keyValue(), key);
    }
    // No list is open now, so this Esc reaches the screen and closes it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(screen.isVisible());
}

}  // namespace
}  // namespace norva::test
