// TF_PesquisaGlobal5: the initial ordering, the hidden row identifier, the
// search button enabled by typing, and a search that accepts a single match.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "SearchDialogTest.h"
#include "data/Query.h"
#include "search/C_PesquisaGlobal5.h"
#include "search/DBGrid.h"
#include "search/MarkedStatement.h"

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;
using search::TF_PesquisaGlobal5;

// Every test opens this statement. rowid lands in column 0, so the account code is column 1 and
// the description column 2. The fixture's rows for company 90 give the five descriptions the tests
// expect.
const QString accounts =
    u"SELECT rowid, CODIGO_CONTA_CONTABIL, DESCRICAO FROM NORVA_FIS.CONTA_CONTABIL WHERE CODIGO_EMPRESA = 90"_s;

// The tests reach the dialog's widgets through the object held in
// C_PesquisaGlobal5::F_PesquisaGlobal5, both inside the onModal callback and after Open has
// returned.
class PesquisaGlobal5Test : public SearchDialogTest {
protected:
    void SetUp() override
    {
        SearchDialogTest::SetUp();
        // ASSERT_NE ends the test here, before any widget is touched through a null pointer.
        dialog = search::C_PesquisaGlobal5::F_PesquisaGlobal5;
        ASSERT_NE(dialog, nullptr);
    }

    // Field numbers count the row identifier as field 1. So the default result field 3 and default
    // search field 3 both mean DESCRICAO, and field 2 means CODIGO_CONTA_CONTABIL. defaultOperator
    // 1 preselects "Iniciado". Each test registers its onModal callback before calling open, and
    // the callback acts on the shown dialog.
    QVariant open(int resultField = 3, int defaultField = 3, int defaultOperator = 1,
                  search::pgStyle style = search::pgWordSearch, const QString& orderField = u"CODIGO_CONTA_CONTABIL"_s)
    {
        return search::F_PesquisaGlobal5().Open(accounts, resultField, defaultField, defaultOperator, style,
                                                orderField);
    }
    // Chooses the comparison, types the value and presses Enter in the box.
    void search(const QString& operador, const QString& value)
    {
        // The comparison is chosen before the text goes in, because Return in the box searches at
        // once with whatever comparison is selected.
        dialog->ComboBox2->setCurrentText(operador);
        dialog->Word_Search->setFocus();
        dialog->Word_Search->setText(value);
        QTest::keyClick(dialog->Word_Search, Qt::Key_Return);
    }
    // The descriptions the grid shows, in its order.
    QString descriptions() const
    {
        QStringList texts;
        // shown() gives rows joined by ';' and cells joined by '|'. Section 2 is the third cell,
        // the description, because column 0 holds rowid. An empty grid yields an empty string,
        // since SkipEmptyParts drops the lone empty piece.
        for (const QString& row : shown(*dialog->DBGrid1).split(u';', Qt::SkipEmptyParts))
            texts << row.section(u'|', 2, 2);
        return texts.join(u',');
    }
    // Lists the model columns the grid does not hide. With rowid hidden and the code and
    // description shown, it yields {1, 2}.
    QList<int> visibleColumns() const
    {
        QList<int> columns;
        for (int column = 0; column < dialog->DBGrid1->model()->columnCount(); ++column) {
            if (!dialog->DBGrid1->isColumnHidden(column))
                columns << column;
        }
        return columns;
    }
    // The names ComboBox1 offers for searching, in its own order. The row identifier is not among
    // them in these tests.
    QStringList columnList() const
    {
        QStringList names;
        for (int entry = 0; entry < dialog->ComboBox1->count(); ++entry)
            names << dialog->ComboBox1->itemText(entry);
        return names;
    }

    TF_PesquisaGlobal5* dialog = nullptr;
};

TEST_F(PesquisaGlobal5Test, OpenOrdersHidesTheRowIdentifierAndPreselectsTheSearch)
{
    // Text left in the box before Open shows that opening keeps it and selects it, so the first
    // keystroke replaces it.
    dialog->Word_Search->setText(u"left from before"_s);
    onModal([this](QDialog&) {
        EXPECT_EQ(descriptions(), u"Ativo,Caixa Geral,Banco do Caixa,Caixa d'Água,Fundo Fixo"_s);
        // From the fourth statement line on: the WHERE marker with no condition after it, then the
        // ORDER BY marker and the ordering by the orderField argument, quoted.
        EXPECT_EQ(dialog->Query.sql().mid(3), (QStringList{u"/* Clausula WHERE */"_s, u"/* Clausula ORDER BY */"_s,
                                                         u"ORDER BY \"CODIGO_CONTA_CONTABIL\""_s}));
        EXPECT_EQ(visibleColumns(), (QList<int>{1, 2}));
        EXPECT_EQ(columnList(), (QStringList{u"CODIGO_CONTA_CONTABIL"_s, u"DESCRICAO"_s}));
        EXPECT_EQ(dialog->ComboBox1->currentText(), u"DESCRICAO"_s);  // DefaultField counts the row identifier
        // defaultOperator 1 maps to this entry of ComboBox2.
        EXPECT_EQ(dialog->ComboBox2->currentText(), u"Iniciado"_s);
        // Tag is 1 in the word search style and 0 in pgSingle, as a later test checks.
        EXPECT_EQ(dialog->Tag, 1);
        EXPECT_EQ(QApplication::focusWidget(), dialog->Word_Search);
        EXPECT_EQ(dialog->Word_Search->selectedText(), u"left from before"_s);
        // B_Localiza follows the box: enabled with text, disabled once cleared, enabled again
        // after a single character.
        EXPECT_TRUE(dialog->B_Localiza->isEnabled());
        dialog->Word_Search->clear();
        EXPECT_FALSE(dialog->B_Localiza->isEnabled());
        dialog->Word_Search->setText(u"x"_s);
        EXPECT_TRUE(dialog->B_Localiza->isEnabled());
        dialog->DBGrid1->setFocus();
        // The ordering by code puts "Ativo" first. Down moves to "Caixa Geral" and Return accepts
        // it, so Open returns that row's field 3.
        QTest::keyClick(dialog->DBGrid1, Qt::Key_Down);
        QTest::keyClick(dialog->DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(open().toString(), u"Caixa Geral"_s);
    // Open leaves the query closed once the dialog has been dismissed.
    EXPECT_FALSE(dialog->Query.isActive());
}

TEST_F(PesquisaGlobal5Test, TheRowIdentifierAsTheDefaultFieldLeavesNoColumnChosen)
{
    onModal([this](QDialog&) {
        // Default field 1 is the row identifier, which ComboBox1 does not list, so no entry is
        // selected and currentIndex stays -1.
        EXPECT_EQ(dialog->ComboBox1->currentIndex(), -1);
        dialog->B_Cancela->click();
    });
    EXPECT_TRUE(open(3, 1).isNull());
}

TEST_F(PesquisaGlobal5Test, ASearchAcceptsASingleMatchAndOtherwiseMovesToTheGrid)
{
    struct Case {
        QString operador;
        QString value;
        QString descriptions;  // left in the grid; empty when the dialog closed
        QVariant result;
    };
    // With "Iniciado", "fundo" matches only "Fundo Fixo" whatever the case, so the dialog accepts
    // it and returns it. With "Contendo", "caixa" matches three rows, "Banco do Caixa" among them,
    // and they stay in the grid. "nada" matches nothing, and Cancel returns null.
    const QList<Case> cases{
        {u"Iniciado"_s, u"fundo"_s, QString(), u"Fundo Fixo"_s},
        {u"Contendo"_s, u"caixa"_s, u"Caixa Geral,Banco do Caixa,Caixa d'Água"_s, {}},
        {u"Iniciado"_s, u"nada"_s, QString(), {}},
    };
    for (const Case& c : cases) {
        onModal([&](QDialog&) {
            search(c.operador, c.value);
            // After a single match the dialog has already closed with that row, so nothing is left
            // to inspect or cancel.
            if (!dialog->isVisible())
                return;
            // An empty grid leaves the focus where the next search is typed.
            QWidget* const focus = c.descriptions.isEmpty() ? static_cast<QWidget*>(dialog->Word_Search)
                                                            : static_cast<QWidget*>(dialog->DBGrid1);
            EXPECT_EQ(QApplication::focusWidget(), focus) << c.value.toStdString();
            EXPECT_EQ(descriptions(), c.descriptions) << c.value.toStdString();
            // A search that leaves rows makes the first of them current.
            if (dialog->DBGrid1->rowCount() > 0) {
                EXPECT_EQ(dialog->DBGrid1->currentIndex().row(), 0);
            }
            dialog->B_Cancela->click();
        });
        EXPECT_EQ(open(), c.result) << c.value.toStdString();
    }
    // None of the three outcomes, the empty one included, raises a message to the user.
    EXPECT_TRUE(ui_.messages.isEmpty()) << ui_.texts().join(u'\n').toStdString();
}

TEST_F(PesquisaGlobal5Test, AnEmptySearchBoxStillSearchesWithEnterAndF3)
{
    onModal([this](QDialog&) {
        // With the box empty, "Finalizado" still runs a search. Its pattern becomes just '%',
        // which keeps every row.
        dialog->ComboBox2->setCurrentText(u"Finalizado"_s);
        dialog->Word_Search->clear();
        dialog->Word_Search->setFocus();
        QTest::keyClick(dialog->Word_Search, Qt::Key_Return);
        // Index 4 of the statement is the slot after the WHERE marker. The column is wrapped in
        // Upper, which is how lowercase input matched in the previous test.
        EXPECT_EQ(dialog->Query.sql().at(4), u"WHERE Upper(\"DESCRICAO\") LIKE '%' "_s);
        EXPECT_EQ(descriptions(), u"Ativo,Caixa Geral,Banco do Caixa,Caixa d'Água,Fundo Fixo"_s);
        dialog->ComboBox2->setCurrentText(u"="_s);
        // F3 pressed in the grid repeats the search with the current comparison. "=" against an
        // empty value matches no description, so the grid ends empty.
        QTest::keyClick(dialog->DBGrid1, Qt::Key_F3);
        EXPECT_EQ(dialog->Query.sql().at(4), u"WHERE Upper(\"DESCRICAO\") = '' "_s);
        EXPECT_EQ(descriptions(), QString());
        dialog->B_Cancela->click();
    });
    open();
    EXPECT_TRUE(ui_.messages.isEmpty()) << ui_.texts().join(u'\n').toStdString();
}

TEST_F(PesquisaGlobal5Test, TitleClicksReplaceTheInitialOrderingAndKeepTheRowIdentifierHidden)
{
    onModal([this](QDialog&) {
        QHeaderView* titles = dialog->DBGrid1->horizontalHeader();
        // Clicks 5 pixels inside the header section of column 2, the description's title.
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(2) + 5, titles->height() / 2));
        // The clause after the ORDER BY marker is replaced by the clicked column, not added to the
        // ordering by code.
        EXPECT_EQ(dialog->Query.sql().mid(4), (QStringList{u"/* Clausula ORDER BY */"_s, u"ORDER BY \"DESCRICAO\""_s}));
        // Description order now, so "Banco do Caixa" moves ahead of the rows that begin with
        // "Caixa".
        EXPECT_EQ(descriptions(), u"Ativo,Banco do Caixa,Caixa Geral,Caixa d'Água,Fundo Fixo"_s);
        EXPECT_EQ(visibleColumns(), (QList<int>{1, 2}));
        // A search rebuilds the result, yet the row identifier stays hidden and the clicked
        // ordering still ends the statement.
        search(u"Contendo"_s, u"a"_s);
        EXPECT_EQ(visibleColumns(), (QList<int>{1, 2}));
        EXPECT_EQ(dialog->Query.sql().last(), u"ORDER BY \"DESCRICAO\""_s);
        dialog->B_Cancela->click();
    });
    open();
}

TEST_F(PesquisaGlobal5Test, EnterInThePanelsOtherControlsAccepts)
{
    onModal([this](QDialog&) {
        dialog->ComboBox1->setFocus();
        // Return in ComboBox1 accepts the current row, which under the ordering by code is
        // "Ativo", and Open returns its description.
        QTest::keyClick(dialog->ComboBox1, Qt::Key_Return);
    });
    EXPECT_EQ(open(), QVariant(u"Ativo"_s));
}

TEST_F(PesquisaGlobal5Test, ASingleStyleListStartsInTheGridWithoutSearching)
{
    onModal([this](QDialog&) {
        // pgSingle hides the search panel and its button, disables the Pesquisar1 action, leaves
        // Tag at 0 and puts the focus in the grid.
        EXPECT_TRUE(dialog->Panel1->isHidden());
        EXPECT_FALSE(dialog->B_Localiza->isVisible());
        EXPECT_FALSE(dialog->Pesquisar1->isEnabled());
        EXPECT_EQ(dialog->Tag, 0);
        EXPECT_EQ(QApplication::focusWidget(), dialog->DBGrid1);
        const QStringList before = dialog->Query.sql();
        // F3 does not search in this style: the statement text is unchanged.
        QTest::keyClick(dialog->DBGrid1, Qt::Key_F3);
        EXPECT_EQ(dialog->Query.sql(), before);
        QTest::keyClick(dialog->DBGrid1, Qt::Key_Escape);
    });
    // Escape closes without a choice, so Open returns null. This style also accepts an empty order
    // field.
    EXPECT_TRUE(open(3, 3, 1, search::pgSingle, QString()).isNull());
}

TEST_F(PesquisaGlobal5Test, ABlankOrderingColumnMakesOpenFail)
{
    // An order field of blanks only makes Open throw before the dialog is shown, and the query is
    // not left open.
    EXPECT_THROW(open(3, 3, 1, search::pgWordSearch, u"   "_s), std::exception);
    EXPECT_EQ(modalCalls, 0);
    EXPECT_FALSE(dialog->Query.isActive());
    onModal([this](QDialog&) { dialog->B_OK->click(); });
    // The order field is trimmed before use. The first row in description order is "Ativo", and
    // result field 2 returns its code, 1.
    EXPECT_EQ(open(2, 3, 1, search::pgWordSearch, u" DESCRICAO "_s).toInt(), 1);  // trimmed: "Ativo" first
}

}  // namespace
}  // namespace norva::test
