// TF_PesquisaGlobal5Report: the request record, the column slots, ticking in
// memory, the active filter and the silent failures of Open.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "SearchDialogTest.h"
#include "data/Query.h"
#include "search/C_PesquisaGlobal5Report.h"
#include "search/DBGrid.h"

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;
using search::ColumnSlotModel;
using search::TF_PesquisaGlobal5Report;

// Shared tail of every query: the five accounts of company 90.
const QString from = u" FROM NORVA_FIS.CONTA_CONTABIL WHERE CODIGO_EMPRESA = 90"_s;
// Account 3 is the inactive one.
const QString ticked = u"SELECT 0 SEL, CODIGO_CONTA_CONTABIL, DESCRICAO, DECODE(CODIGO_CONTA_CONTABIL, 3, 0, 1) ATIVO"_s + from;
// Has no SEL or ATIVO column, so the dialog shows three plain display columns.
const QString plain = u"SELECT CODIGO_CONTA_CONTABIL, DESCRICAO, CODIGO_CONTA_SUPERIOR"_s + from;

class PesquisaGlobal5ReportTest : public SearchDialogTest {
protected:
    void SetUp() override
    {
        SearchDialogTest::SetUp();
        // The tests drive the single dialog instance that loading created, while Open itself is
        // reached through F_PesquisaGlobal5Report().
        dialog = search::C_PesquisaGlobal5Report::F_PesquisaGlobal5Report;
        ASSERT_NE(dialog, nullptr);
        // The instance outlives each test, so a search word left by an earlier test would
        // otherwise filter the first search.
        dialog->Word_Search->clear();
    }

    // Fills the request record and runs Open. The result is std::nullopt on cancel or failure, and
    // otherwise the returned texts.
    std::optional<QStringList> open(const QString& sql, bool multiple)
    {
        dialog->parametrosPesquisa.Sql = sql;
        dialog->parametrosPesquisa.utilizaMultiplasSelecao = multiple;
        return search::F_PesquisaGlobal5Report().Open();
    }
    // The texts of the visible slots of every row, values by '|', rows by ';'.
    QString visibleRows() const
    {
        const QAbstractItemModel& model = *dialog->DBGrid1->model();
        QStringList rows;
        for (int row = 0; row < model.rowCount(); ++row) {
            QStringList values;
            // Starts at slot 1 because slot 0 holds the tick box, which has no text.
            for (int slot = 1; slot < model.columnCount(); ++slot) {
                if (!dialog->DBGrid1->isColumnHidden(slot))
                    values << model.index(row, slot).data().toString();
            }
            rows << values.join(u'|');
        }
        return rows.join(u';');
    }
    QStringList visibleHeaders() const
    {
        QStringList headers;
        const QAbstractItemModel& model = *dialog->DBGrid1->model();
        // Includes slot 0, whose header is empty when the tick column is visible.
        for (int slot = 0; slot < model.columnCount(); ++slot) {
            if (!dialog->DBGrid1->isColumnHidden(slot))
                headers << model.headerData(slot, Qt::Horizontal).toString();
        }
        return headers;
    }
    // The rows whose box is ticked, by their account code.
    QString tickedCodes() const
    {
        const QAbstractItemModel& model = *dialog->DBGrid1->model();
        QStringList codes;
        for (int row = 0; row < model.rowCount(); ++row) {
            // The tick state lives in slot 0's CheckStateRole, and the account code in slot 1.
            if (model.index(row, 0).data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked)
                codes << model.index(row, 1).data().toString();
        }
        return codes.join(u',');
    }
    void clickCheckCell(int row)
    {
        QTableView& grid = *dialog->DBGrid1;
        // Offsets the click 3 pixels into slot 0's cell so that it lands inside the cell rather
        // than on its border.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                          grid.visualRect(grid.model()->index(row, 0)).topLeft() + QPoint(3, 3));
    }
    // Answers a dialog that may close by itself while it is being shown.
    void onShow(std::function<void()> steps)
    {
        // Shows the dialog without a nested loop and processes events so that its show-time logic
        // runs before the steps. The result is reset to 0 so that a dialog closing by itself is
        // told apart; one that stays open counts as a failure and is rejected.
        ui_.onModal = [this, steps = std::move(steps)](QDialog& shown) {
            // Lets tests check how many times Open actually showed the dialog.
            ++modalCalls;
            shown.setResult(0);
            shown.show();
            QCoreApplication::processEvents();
            steps();
            if (shown.isVisible()) {
                ADD_FAILURE() << "the dialog is still open";
                shown.reject();
            }
            return shown.result();
        };
    }
    // The values the request record holds after Open resets it.
    static bool hasDefaults(const search::TParametrosPesquisa& p)
    {
        return p.Sql.isEmpty() && p.ResultField == 1 && p.DefaultField == 2 && p.DefaultOperator == 3 &&
               p.nomeCampoAtivo.isEmpty() && p.Style == search::pgWordSearch && !p.utilizaMultiplasSelecao;
    }

    TF_PesquisaGlobal5Report* dialog = nullptr;
};

TEST_F(PesquisaGlobal5ReportTest, ASingleChoiceShowsTheDisplayColumnsAndReturnsTheCurrentRowsText)
{
    EXPECT_TRUE(hasDefaults(dialog->parametrosPesquisa));
    // Selects CODIGO_CONTA_SUPERIOR, which is empty for account 1, the row that is current when
    // Return is pressed.
    dialog->parametrosPesquisa.ResultField = 3;
    dialog->parametrosPesquisa.Style = search::pgSingle;  // not consulted
    onModal([this](QDialog&) {
        EXPECT_FALSE(dialog->pnlMultiplasSelecao->isVisible());
        EXPECT_FALSE(dialog->pnlAtivo->isVisible());
        EXPECT_TRUE(dialog->Panel1->isVisible());
        EXPECT_TRUE(dialog->B_Localiza->isVisible());
        EXPECT_EQ(dialog->Tag, 1);
        EXPECT_EQ(QApplication::focusWidget(), dialog->Word_Search);
        EXPECT_EQ(visibleHeaders(), (QStringList{u"CODIGO_CONTA_CONTABIL"_s, u"DESCRICAO"_s, u"CODIGO_CONTA_SUPERIOR"_s}));
        // DefaultField 2 preselects DESCRICAO and DefaultOperator 3 preselects "Contendo".
        EXPECT_EQ(dialog->ComboBox1->currentText(), u"DESCRICAO"_s);
        EXPECT_EQ(dialog->ComboBox2->currentText(), u"Contendo"_s);
        // The user SQL is wrapped as subquery T. An empty search word gives LIKE '%%', which
        // matches every row.
        EXPECT_EQ(dialog->Query.sql(),
                  (QStringList{u"SELECT T.*  FROM ("_s, plain, u") T "_s, u"/* Clausula WHERE */"_s,
                               u"WHERE Upper(\"DESCRICAO\") LIKE '%%' "_s, u"/* Clausula ORDER BY */"_s}));
        EXPECT_EQ(visibleRows(), u"1|Ativo|;2|Caixa Geral|1;3|Banco do Caixa|1;4|Caixa d'Água|1;5|Fundo Fixo|1"_s);
        dialog->DBGrid1->setFocus();
        QTest::keyClick(dialog->DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(open(plain, false), QStringList{QString()});  // a Null value gives an empty text
    // After Open returns, the request record is back to its defaults and the query is closed.
    EXPECT_TRUE(hasDefaults(dialog->parametrosPesquisa));
    EXPECT_FALSE(dialog->Query.isActive());
}

// Slots are filled by column position. When the query has an ATIVO column, the slot after the
// display columns is hidden whatever column sits there, as the last case shows. Only the
// four-column query keeps Interactive sizing.
TEST_F(PesquisaGlobal5ReportTest, ColumnsTakeTheirSlotsByPosition)
{
    struct Case {
        QString sql;
        bool multiple;
        QStringList headers;  // of the visible slots, slot 0 included
        bool sizedToContents;  // otherwise the columns share the grid's width
    };
    const QList<Case> cases{
        {plain, false, {u"CODIGO_CONTA_CONTABIL"_s, u"DESCRICAO"_s, u"CODIGO_CONTA_SUPERIOR"_s}, false},
        {ticked, true, {QString(), u"CODIGO_CONTA_CONTABIL"_s, u"DESCRICAO"_s}, false},
        {u"SELECT CODIGO_CONTA_CONTABIL, DESCRICAO, 1 ATIVO"_s + from, false,
         {u"CODIGO_CONTA_CONTABIL"_s, u"DESCRICAO"_s}, false},
        {u"SELECT CODIGO_CONTA_CONTABIL, DESCRICAO, CODIGO_CONTA_SUPERIOR, TIPO"_s + from, false,
         {u"CODIGO_CONTA_CONTABIL"_s, u"DESCRICAO"_s, u"CODIGO_CONTA_SUPERIOR"_s, u"TIPO"_s}, true},
        // The active flag before the display columns hides the wrong ones.
        {u"SELECT 1 ATIVO, CODIGO_CONTA_CONTABIL, DESCRICAO"_s + from, false,
         {u"ATIVO"_s, u"CODIGO_CONTA_CONTABIL"_s}, false},
    };
    for (const Case& c : cases) {
        onModal([&](QDialog&) {
            EXPECT_EQ(visibleHeaders(), c.headers) << c.sql.toStdString();
            EXPECT_TRUE(dialog->DBGrid1->isColumnHidden(ColumnSlotModel::activeSlot));
            EXPECT_EQ(dialog->DBGrid1->horizontalHeader()->sectionResizeMode(1),
                      c.sizedToContents ? QHeaderView::Interactive : QHeaderView::Stretch);
            dialog->B_Cancela->click();
        });
        // Cancelling returns no list for every layout.
        EXPECT_EQ(open(c.sql, c.multiple), std::nullopt);
    }
    EXPECT_TRUE(ui_.messages.isEmpty()) << ui_.texts().join(u'\n').toStdString();
}

TEST_F(PesquisaGlobal5ReportTest, TickedRowsComeBackInTheQueryOrder)
{
    // Returns each ticked row's DESCRICAO.
    dialog->parametrosPesquisa.ResultField = 2;
    onModal([this](QDialog&) {
        EXPECT_TRUE(dialog->pnlMultiplasSelecao->isVisible());
        EXPECT_EQ(tickedCodes(), QString());
        // The active filter hides account 3, leaving accounts 1, 2, 4 and 5 as rows 0 to 3, so
        // rows 3, 0 and 2 are accounts 5, 1 and 4.
        clickCheckCell(3);
        clickCheckCell(0);
        clickCheckCell(2);
        clickCheckCell(2);  // unticked again
        EXPECT_EQ(tickedCodes(), u"1,5"_s);
        dialog->B_OK->click();
    });
    // Texts come back in row order, not click order.
    EXPECT_EQ(open(ticked, true), (QStringList{u"Ativo"_s, u"Fundo Fixo"_s}));
    // Ticks live only in memory, so the table still holds its five rows.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM NORVA_FIS.CONTA_CONTABIL WHERE CODIGO_EMPRESA = 90"_s), u"5"_s);
}

TEST_F(PesquisaGlobal5ReportTest, SelectAllClearAllAndInvertKeepTheCurrentRowAndASearchLosesTheTicks)
{
    onModal([this](QDialog&) {
        QTableView& grid = *dialog->DBGrid1;
        grid.setCurrentIndex(grid.model()->index(2, 1));
        clickCheckCell(1);
        // The click above moves the current row, so row 2 is made current again before Invert
        // runs.
        grid.setCurrentIndex(grid.model()->index(2, 1));
        dialog->b_InverterSelecao->click();
        // Account 2 was ticked, so inverting over the four active rows gives 1, 4 and 5.
        EXPECT_EQ(tickedCodes(), u"1,4,5"_s);
        EXPECT_EQ(grid.currentIndex().row(), 2);
        dialog->b_SelecionarTodos->click();
        EXPECT_EQ(tickedCodes(), u"1,2,4,5"_s);
        dialog->b_DesmarcarTodos->click();
        EXPECT_EQ(tickedCodes(), QString());
        dialog->b_SelecionarTodos->click();
        QTest::keyClick(&grid, Qt::Key_F3);
        EXPECT_EQ(tickedCodes(), QString());
        // F3 reruns the search, which drops every tick; the active filter still leaves four rows.
        EXPECT_EQ(grid.model()->rowCount(), 4);
        dialog->B_OK->click();
    });
    // OK after the search returns an empty list, because no tick survived.
    EXPECT_EQ(open(ticked, true), QStringList());
}

TEST_F(PesquisaGlobal5ReportTest, ADoubleClickTicksTheRowAndAccepts)
{
    onModal([this](QDialog&) {
        QTableView& grid = *dialog->DBGrid1;
        clickCheckCell(0);
        const QPoint cell = grid.visualRect(grid.model()->index(2, 2)).center();
        // The press makes the row current first, as the first press of a real double-click does.
        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell);
    });
    // Row 0 (account 1) was ticked beforehand and the double-click ticks row 2 (account 4); the
    // default ResultField returns the codes.
    EXPECT_EQ(open(ticked, true), (QStringList{u"1"_s, u"4"_s}));
}

TEST_F(PesquisaGlobal5ReportTest, AFirstSearchFindingOneRowClosesAtOnceAndReturnsItTickedOrNot)
{
    dialog->Word_Search->setText(u"fundo"_s);
    // No steps are needed, because the dialog closes by itself once the first search finds one
    // row.
    onShow([] {});
    EXPECT_EQ(open(ticked, true), QStringList{u"5"_s});
    // Shown once, for the multi-select open only.
    EXPECT_EQ(modalCalls, 1);
    // Set again before the single-choice open.
    dialog->Word_Search->setText(u"fundo"_s);
    EXPECT_EQ(open(plain, false), QStringList{u"5"_s});
}

TEST_F(PesquisaGlobal5ReportTest, TheSituationBoxesFilterActiveAndInactiveRecords)
{
    struct Step {
        QCheckBox* TF_PesquisaGlobal5Report::*box;
        QString lastLine;  // empty: no search ran
        QString codes;
    };
    // The boxes start with Active ticked. Ticking Inactive shows all five accounts, and unticking
    // Active leaves account 3. Unticking Inactive would leave no box, so it shows a message and
    // runs no search. Ticking Active then filters ATIVO = 1.
    const QList<Step> steps{
        {&TF_PesquisaGlobal5Report::chkInativos, QString(), u"1,2,3,4,5"_s},
        {&TF_PesquisaGlobal5Report::chkAtivos, u" AND ATIVO = 0 "_s, u"3"_s},
        {&TF_PesquisaGlobal5Report::chkInativos, u"(message)"_s, u"3"_s},
        {&TF_PesquisaGlobal5Report::chkAtivos, u" AND ATIVO = 1 "_s, u"1,2,4,5"_s},
    };
    ui_.answers.clear();
    onModal([&](QDialog&) {
        EXPECT_TRUE(dialog->pnlAtivo->isVisible());
        EXPECT_TRUE(dialog->chkAtivos->isChecked());
        EXPECT_FALSE(dialog->chkInativos->isChecked());
        EXPECT_EQ(dialog->Query.sql().last(), u" AND ATIVO = 1 "_s);
        for (const Step& step : steps) {
            // Counts the messages before the click so that exactly one new message can be
            // detected.
            const qsizetype messages = ui_.messages.size();
            QTest::mouseClick(dialog->*step.box, Qt::LeftButton);
            QStringList codes;
            for (int row = 0; row < dialog->DBGrid1->model()->rowCount(); ++row)
                codes << dialog->DBGrid1->model()->index(row, 1).data().toString();
            EXPECT_EQ(codes.join(u','), step.codes);
            if (step.lastLine == u"(message)"_s) {
                ASSERT_EQ(ui_.messages.size(), messages + 1);
                EXPECT_EQ(ui_.messages.last().text, u"Informe uma das situações, \"Ativo\" ou \"Inativo\" !"_s);
                EXPECT_EQ(ui_.messages.last().icon, forms::MessageIcon::Information);
            } else if (step.lastLine.isEmpty()) {
                // Seven SQL lines, the last one empty, because no situation condition applies.
                EXPECT_EQ(dialog->Query.sql().size(), 7);  // both boxes: an empty extra line
                EXPECT_EQ(dialog->Query.sql().last(), QString());
                // Inactive rows in red, the others in black.
                EXPECT_EQ(dialog->cxGrid1DBTableView1CustomDrawCell(2), QColor(Qt::red));
                EXPECT_EQ(dialog->cxGrid1DBTableView1CustomDrawCell(1), QColor(Qt::black));
                EXPECT_EQ(dialog->DBGrid1->model()->index(2, 2).data(Qt::ForegroundRole).value<QColor>(),
                          QColor(Qt::red));
            } else {
                EXPECT_EQ(dialog->Query.sql().last(), step.lastLine);
            }
        }
        dialog->B_Cancela->click();
    });
    EXPECT_EQ(open(ticked, true), std::nullopt);
    // The whole session produced only the message from the third step.
    EXPECT_EQ(ui_.messages.size(), 1);
    // Open gives the grid a fixed highlight colour with white text.
    EXPECT_EQ(dialog->DBGrid1->palette().color(QPalette::Highlight), QColor(10, 36, 106));
    EXPECT_EQ(dialog->DBGrid1->palette().color(QPalette::HighlightedText), QColor(Qt::white));
}

TEST_F(PesquisaGlobal5ReportTest, ATextMentioningInativoFiltersByAnAtivoColumnTheDatabaseLacks)
{
    // The quoted 'INATIVO' in the WHERE clause makes the dialog show the situation panel and
    // filter on an ATIVO column that the table does not have.
    const QString sql = u"SELECT CODIGO_CONTA_CONTABIL, DESCRICAO"_s + from + u" AND DESCRICAO <> 'INATIVO'"_s;
    onModal([this](QDialog&) {
        EXPECT_TRUE(dialog->pnlAtivo->isVisible());
        ASSERT_EQ(ui_.messages.size(), 1);
        // The database error ORA-00904 reaches the user as a message, and the grid stays empty.
        EXPECT_TRUE(ui_.messages.first().text.contains(u"ORA-00904"_s)) << ui_.texts().join(u'\n').toStdString();
        EXPECT_EQ(dialog->DBGrid1->model()->rowCount(), 0);
        dialog->B_Cancela->click();
    });
    EXPECT_EQ(open(sql, false), std::nullopt);
}

TEST_F(PesquisaGlobal5ReportTest, FailuresOfOpenItselfAreSilentAndResetTheRequest)
{
    // Builds a twelve-column query: SEL followed by C1 to C11.
    QString twelve = u"SELECT 0 SEL"_s;
    for (int column = 1; column <= 11; ++column)
        twelve += u", %1 C%1"_s.arg(column);
    const QStringList statements{u"SELECT * FROM NO_SUCH_TABLE"_s, twelve + u" FROM DUAL"_s};
    // Rejects at once in case the dialog is shown, although modalCalls is expected to stay 0.
    onModal([](QDialog& shown) { shown.reject(); });
    for (const QString& sql : statements) {
        // A non-default value that must be reset after each failed open.
        dialog->parametrosPesquisa.DefaultOperator = 7;
        EXPECT_EQ(open(sql, true), std::nullopt) << sql.toStdString();
        EXPECT_TRUE(hasDefaults(dialog->parametrosPesquisa));
    }
    EXPECT_EQ(modalCalls, 0);
    // Failures of Open itself show no message.
    EXPECT_TRUE(ui_.messages.isEmpty()) << ui_.texts().join(u'\n').toStdString();
    EXPECT_FALSE(dialog->Query.isActive());
}

TEST_F(PesquisaGlobal5ReportTest, RowsWithoutASelectionColumnGiveAnEmptyList)
{
    onModal([this](QDialog&) { dialog->B_OK->click(); });
    // Without a SEL column no row can be ticked, so OK returns an empty list.
    EXPECT_EQ(open(plain, true), QStringList());
    EXPECT_TRUE(hasDefaults(dialog->parametrosPesquisa));
}

TEST_F(PesquisaGlobal5ReportTest, CancellingResetsTheRequest)
{
    dialog->parametrosPesquisa.nomeCampoAtivo = u"ATIVO"_s;
    onModal([this](QDialog&) {
        EXPECT_FALSE(hasDefaults(dialog->parametrosPesquisa));
        QTest::keyClick(dialog->Word_Search, Qt::Key_Escape);
        // Escape in the search box resets the request record before the modal call returns.
        EXPECT_TRUE(hasDefaults(dialog->parametrosPesquisa));
    });
    EXPECT_EQ(open(ticked, true), std::nullopt);
}

}  // namespace
}  // namespace norva::test
