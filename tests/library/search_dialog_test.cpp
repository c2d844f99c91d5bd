// TF_PesquisaGlobal: the word search, accepting and cancelling, Results, the
// re-sort by a column title with its text surgery, the dialog frame's keys.
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "SearchDialogTest.h"
#include "data/Query.h"
#include "search/C_PesquisaGlobal.h"
#include "search/C_PesquisaGlobal2.h"
#include "search/C_PesquisaGlobal5.h"
#include "search/C_PesquisaGlobal5Report.h"
#include "search/DBGrid.h"

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;
using search::TF_PesquisaGlobal;

// :empresa is set in SetUp, and :WordSearch takes the search text; the three lines are the
// statement the title clicks rewrite.
const QStringList accounts{
    u"SELECT CODIGO_CONTA_CONTABIL, DESCRICAO, CODIGO_CONTA_SUPERIOR FROM NORVA_FIS.CONTA_CONTABIL"_s,
    u"WHERE CODIGO_EMPRESA = :empresa AND UPPER(DESCRICAO) LIKE :WordSearch"_s,
    u"ORDER BY CODIGO_CONTA_CONTABIL"_s};

class PesquisaGlobalTest : public SearchDialogTest {
protected:
    void SetUp() override
    {
        SearchDialogTest::SetUp();
        // The dialog is one shared object, so what a test changes on it stays for the tests after
        // it unless that test undoes it.
        dialog = search::C_PesquisaGlobal::F_PesquisaGlobal;
        ASSERT_NE(dialog, nullptr);
        search::F_PesquisaGlobal().Query().setSql(accounts);
        search::F_PesquisaGlobal().Query().setFloat(u"empresa"_s, 90);
        // Field 1 is the account code; fields are counted from 1 up to the statement's three
        // columns.
        search::F_PesquisaGlobal().ResultField = 1;
        search::F_PesquisaGlobal().WordSearch = true;
    }

    // Types `text` in the search box and presses Enter there.
    void search(const QString& text)
    {
        dialog->Word_Search->setFocus();
        // setText fills the box without typing, and the Enter typed there runs the search.
        dialog->Word_Search->setText(text);
        QTest::keyClick(dialog->Word_Search, Qt::Key_Return);
    }
    void clickTitle(int column)
    {
        QHeaderView* titles = dialog->DBGrid1->horizontalHeader();
        // Clicks 5 pixels inside the title of the column, at half the header's height.
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(column) + 5, titles->height() / 2));
    }
    QString descriptions() const
    {
        QStringList texts;
        // Each grid row is separated by ';' and its cells by '|'; the second cell is the
        // description. An empty grid gives an empty string.
        for (const QString& row : shown(*dialog->DBGrid1).split(u';', Qt::SkipEmptyParts))
            texts << row.section(u'|', 1, 1);
        return texts.join(u',');
    }

    TF_PesquisaGlobal* dialog = nullptr;
};

TEST_F(PesquisaGlobalTest, AcceptingReturnsTheResultFieldAndKeepsTheRowCancellingReturnsNull)
{
    // Field 2 is the description, so Open returns the text "Fundo Fixo".
    search::F_PesquisaGlobal().ResultField = 2;
    onModal([this](QDialog&) {
        search(u"  fixo "_s);  // upper-cased and trimmed
        EXPECT_EQ(QApplication::focusWidget(), dialog->DBGrid1);
        // Enter in the grid accepts the current row.
        QTest::keyClick(dialog->DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(search::F_PesquisaGlobal().Open(), QVariant(u"Fundo Fixo"_s));
    EXPECT_FALSE(search::F_PesquisaGlobal().Query().isActive());
    // Every field of the accepted row stays readable: code 5 and superior account 1; field 4 is
    // past the three columns and throws.
    EXPECT_EQ(search::F_PesquisaGlobal().GetResults(1).toInt(), 5);
    EXPECT_EQ(search::F_PesquisaGlobal().GetResults(3).toInt(), 1);
    EXPECT_THROW(search::F_PesquisaGlobal().GetResults(4), std::out_of_range);

    onModal([this](QDialog&) { QTest::keyClick(dialog->DBGrid1, Qt::Key_Escape); });
    EXPECT_TRUE(search::F_PesquisaGlobal().Open().isNull());
    EXPECT_FALSE(search::F_PesquisaGlobal().Query().isActive());
    // Cancelling returns null but leaves the results of the last accepted row in place.
    EXPECT_EQ(search::F_PesquisaGlobal().GetResults(2), QVariant(u"Fundo Fixo"_s));
}

TEST_F(PesquisaGlobalTest, AcceptingWithNoRowReturnsNullAndEveryResultNull)
{
    onModal([this](QDialog&) {
        search(u"no such account"_s);
        EXPECT_EQ(shown(*dialog->DBGrid1), QString());
        dialog->B_OK->click();
    });
    EXPECT_TRUE(search::F_PesquisaGlobal().Open().isNull());
    // Accepting an empty grid leaves every one of the three fields null.
    for (int field = 1; field <= 3; ++field)
        EXPECT_TRUE(search::F_PesquisaGlobal().GetResults(field).isNull()) << field;
}

// A search that finds nothing leaves the focus in the search box with its
// text selected, so that the next search is typed where it goes; Enter on
// an empty grid goes back there instead of closing with nothing.
TEST_F(PesquisaGlobalTest, ANewSearchAfterAnEmptyOneIsNotLost)
{
    onModal([this](QDialog&) {
        search(u"zzz"_s);
        EXPECT_EQ(shown(*dialog->DBGrid1), QString());
        EXPECT_EQ(QApplication::focusWidget(), dialog->Word_Search);
        // The failed search left "zzz" selected, so the typed word replaces it.
        QTest::keyClicks(QApplication::focusWidget(), u"caixa"_s);
        EXPECT_EQ(dialog->Word_Search->text(), u"caixa"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(descriptions(), u"Caixa Geral,Banco do Caixa,Caixa d'Água"_s);
        EXPECT_EQ(QApplication::focusWidget(), dialog->DBGrid1);

        search(u"zzz"_s);
        dialog->DBGrid1->setFocus();
        // Enter on an empty grid sends the focus back to the search box instead of closing the
        // dialog.
        QTest::keyClick(dialog->DBGrid1, Qt::Key_Return);
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), dialog->Word_Search);
        QTest::keyClicks(QApplication::focusWidget(), u"fundo"_s);
        // The first Enter searches from the box and moves the focus to the grid, and the second
        // accepts the row; code 5 is "Fundo Fixo".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(search::F_PesquisaGlobal().Open().toInt(), 5);
}

// The library's condition for the caller's statement matches the typed word
// without regard to letter case or accents, on both sides.
TEST_F(PesquisaGlobalTest, TheWordSearchConditionIgnoresAccentsAndLetterCase)
{
    // The library's condition takes the place of the UPPER(DESCRICAO) LIKE clause, for company 1's
    // accounts.
    search::F_PesquisaGlobal().Query().setSql(
        {accounts[0], u"WHERE CODIGO_EMPRESA = :empresa AND "_s + search::wordSearchCondition(u"DESCRICAO"_s),
         accounts[2]});
    search::F_PesquisaGlobal().Query().setFloat(u"empresa"_s, 1);
    search::F_PesquisaGlobal().ResultField = 2;
    // Plain, upper case, with a partial second word, and with the accent missing on one letter
    // only.
    for (const QString& typed : {u"aplicacoes"_s, u"APLICAÇÕES"_s, u"Aplicações fin"_s, u"aplicaçoes"_s}) {
        SCOPED_TRACE(typed.toStdString());
        onModal([&](QDialog&) {
            search(typed);
            EXPECT_EQ(descriptions(), u"APLICAÇÕES FINANCEIRAS"_s);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        EXPECT_EQ(search::F_PesquisaGlobal().Open(), QVariant(u"APLICAÇÕES FINANCEIRAS"_s));
    }
}

TEST_F(PesquisaGlobalTest, TheSearchModesNarrowTheRowsByTheirPattern)
{
    struct Case {
        QRadioButton* TF_PesquisaGlobal::*mode;
        QString text;
        QString descriptions;
    };
    // As the results show, button 1 keeps the rows that contain the word, button 2 those that
    // start with it and button 3 those that end with it; only blanks keep every row in all three
    // modes.
    const QList<Case> cases{
        {&TF_PesquisaGlobal::RadioButton1, u"caixa"_s, u"Caixa Geral,Banco do Caixa,Caixa d'Água"_s},
        {&TF_PesquisaGlobal::RadioButton2, u"caixa"_s, u"Caixa Geral,Caixa d'Água"_s},
        {&TF_PesquisaGlobal::RadioButton3, u"caixa"_s, u"Banco do Caixa"_s},
        {&TF_PesquisaGlobal::RadioButton1, u"   "_s, u"Ativo,Caixa Geral,Banco do Caixa,Caixa d'Água,Fundo Fixo"_s},
        {&TF_PesquisaGlobal::RadioButton2, u"   "_s, u"Ativo,Caixa Geral,Banco do Caixa,Caixa d'Água,Fundo Fixo"_s},
        {&TF_PesquisaGlobal::RadioButton3, u"   "_s, u"Ativo,Caixa Geral,Banco do Caixa,Caixa d'Água,Fundo Fixo"_s},
        // The text goes only into the parameter: a quote is data.
        {&TF_PesquisaGlobal::RadioButton1, u"d'"_s, u"Caixa d'Água"_s},
    };
    for (const Case& c : cases) {
        onModal([&](QDialog&) {
            (dialog->*c.mode)->setChecked(true);
            search(c.text);
            EXPECT_EQ(descriptions(), c.descriptions) << c.text.toStdString();
            dialog->B_Cancela->click();
        });
        // Each case is a separate Open, cancelled from inside.
        search::F_PesquisaGlobal().Open();
    }
    // No case raised a message, not even the one with a quote.
    EXPECT_TRUE(ui_.messages.isEmpty()) << ui_.texts().join(u'\n').toStdString();
}

TEST_F(PesquisaGlobalTest, TheShowStepEmptiesTheSearchTextAndShowsEveryRow)
{
    // Set before Open, to show that the show step empties the text but keeps the mode.
    dialog->RadioButton2->setChecked(true);  // the mode stays from call to call
    dialog->Word_Search->setText(u"fundo"_s);
    onModal([this](QDialog&) {
        EXPECT_EQ(dialog->Word_Search->text(), QString());
        EXPECT_TRUE(dialog->RadioButton2->isChecked());
        EXPECT_EQ(QApplication::focusWidget(), dialog->Word_Search);
        EXPECT_EQ(descriptions(), u"Ativo,Caixa Geral,Banco do Caixa,Caixa d'Água,Fundo Fixo"_s);
        QTest::keyClick(dialog->DBGrid1, Qt::Key_Down);
        const QPoint cell = dialog->DBGrid1->visualRect(dialog->DBGrid1->model()->index(1, 1)).center();
        QTest::mousePress(dialog->DBGrid1->viewport(), Qt::LeftButton, {}, cell);
        // The press comes first, as it does in a real double click; the double click accepts row
        // 1, code 2.
        QTest::mouseDClick(dialog->DBGrid1->viewport(), Qt::LeftButton, {}, cell);
    });
    EXPECT_EQ(search::F_PesquisaGlobal().Open().toInt(), 2);
}

TEST_F(PesquisaGlobalTest, WithoutWordSearchThePanelIsHiddenAndF3DoesNothing)
{
    search::F_PesquisaGlobal().WordSearch = false;
    // With the word search off, the parameter keeps the value the caller set, here accounts
    // starting with CAIXA.
    search::F_PesquisaGlobal().Query().setString(u"WordSearch"_s, u"CAIXA%"_s);
    onModal([this](QDialog&) {
        EXPECT_FALSE(dialog->Panel1->isVisible());
        EXPECT_FALSE(dialog->Pesquisar1->isEnabled());
        dialog->DBGrid1->setFocus();
        // F3 neither searches nor changes the rows, which stay those the preset parameter
        // selected.
        QTest::keyClick(dialog->DBGrid1, Qt::Key_F3);
        EXPECT_EQ(descriptions(), u"Caixa Geral,Caixa d'Água"_s);
        dialog->B_Cancela->click();
    });
    search::F_PesquisaGlobal().Open();
}

TEST_F(PesquisaGlobalTest, MenuItemsRunTheButtonsHandlersEvenWhileTheButtonIsDisabled)
{
    onModal([this](QDialog&) {
        dialog->B_Pesquisa->setEnabled(false);
        dialog->Word_Search->setText(u"banco"_s);
        dialog->DBGrid1->setFocus();
        QTest::keyClick(dialog->DBGrid1, Qt::Key_F3);
        EXPECT_EQ(descriptions(), u"Banco do Caixa"_s);
        dialog->B_OK->setEnabled(false);
        // The menu item accepts even though the OK button is disabled.
        dialog->OK1->trigger();
    });
    EXPECT_EQ(search::F_PesquisaGlobal().Open().toInt(), 3);
    // The buttons are enabled again because the dialog is shared with the other tests.
    dialog->B_Pesquisa->setEnabled(true);
    dialog->B_OK->setEnabled(true);
}

TEST_F(PesquisaGlobalTest, AResultFieldOutsideTheFieldsFailsAfterTheDialogClosed)
{
    search::F_PesquisaGlobal().ResultField = 4;
    onModal([this](QDialog&) { dialog->B_OK->click(); });
    // Field 4 is past the three columns; the error comes out of Open only after the dialog was
    // hidden and the query closed.
    EXPECT_THROW(search::F_PesquisaGlobal().Open(), std::out_of_range);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(search::F_PesquisaGlobal().Query().isActive());
}

TEST_F(PesquisaGlobalTest, AFailingStatementIsReportedAndTheDialogStaysOpen)
{
    search::F_PesquisaGlobal().Query().setSql({u"SELECT NO_SUCH_COLUMN FROM NORVA_FIS.CONTA_CONTABIL"_s,
                                               u"WHERE DESCRICAO LIKE :WordSearch"_s});
    onModal([this](QDialog&) {
        // The statement already failed once in the show step, with an empty grid.
        EXPECT_EQ(ui_.messages.size(), 1);
        EXPECT_EQ(shown(*dialog->DBGrid1), QString());
        search(u"x"_s);
        // Each search reports the failure again and leaves the dialog open.
        EXPECT_EQ(ui_.messages.size(), 2);
        EXPECT_TRUE(dialog->isVisible());
        dialog->B_Cancela->click();
    });
    EXPECT_TRUE(search::F_PesquisaGlobal().Open().isNull());
    ASSERT_EQ(ui_.messages.size(), 2);
    EXPECT_TRUE(ui_.messages[0].text.contains(u"ORA-00904"_s)) << ui_.messages[0].text.toStdString();
}

TEST_F(PesquisaGlobalTest, TitleClicksOrderAscendingThenDescendingAndKeepTheCondition)
{
    onModal([this](QDialog&) {
        search(u"caixa"_s);
        // Title 1 is the description: the first click sorts ascending, the second descending and
        // the third ascending again.
        clickTitle(1);
        EXPECT_EQ(descriptions(), u"Banco do Caixa,Caixa Geral,Caixa d'Água"_s);
        clickTitle(1);
        EXPECT_EQ(descriptions(), u"Caixa d'Água,Caixa Geral,Banco do Caixa"_s);
        clickTitle(1);
        EXPECT_EQ(descriptions(), u"Banco do Caixa,Caixa Geral,Caixa d'Água"_s);
        // Title 0 is the code, sorted ascending.
        clickTitle(0);
        EXPECT_EQ(descriptions(), u"Caixa Geral,Banco do Caixa,Caixa d'Água"_s);
        dialog->B_Cancela->click();
    });
    search::F_PesquisaGlobal().Open();
    EXPECT_TRUE(ui_.messages.isEmpty()) << ui_.texts().join(u'\n').toStdString();
    // The last rewritten statement stays in the query after the dialog closes, as one text. Each
    // of the four clicks added one blank before "where", hence four, and the caller's ORDER BY was
    // replaced while the WHERE condition stayed.
    EXPECT_EQ(search::F_PesquisaGlobal().Query().sql(),
              QStringList{u"SELECT CODIGO_CONTA_CONTABIL, DESCRICAO, CODIGO_CONTA_SUPERIOR "
                          u"FROM NORVA_FIS.CONTA_CONTABIL\r\n    where CODIGO_EMPRESA = :empresa AND UPPER(DESCRICAO) "
                          u"LIKE :WordSearch order by \"CODIGO_CONTA_CONTABIL\" ASC /* ORDER ASC */"_s});
}

TEST_F(PesquisaGlobalTest, ARefusedOrderingShowsErroNoFiltroAndPutsTheStatementBack)
{
    // "somewhere" is taken for the keyword: the rewritten text is no statement.
    const QStringList statement{u"SELECT DESCRICAO AS SOMEWHERE_TEXT, CODIGO_CONTA_CONTABIL"_s,
                                u"FROM NORVA_FIS.CONTA_CONTABIL WHERE CODIGO_EMPRESA = 90 AND TIPO = 'S'"_s};
    search::F_PesquisaGlobal().Query().setSql(statement);
    search::F_PesquisaGlobal().WordSearch = false;
    onModal([this](QDialog&) {
        clickTitle(0);
        // The grid still shows the rows of the original statement.
        EXPECT_EQ(shown(*dialog->DBGrid1), u"Ativo|1"_s);
        dialog->B_Cancela->click();
    });
    search::F_PesquisaGlobal().Open();
    ASSERT_EQ(ui_.messages.size(), 1);
    EXPECT_EQ(ui_.messages[0].text, u"Erro no filtro!"_s);
    EXPECT_EQ(ui_.messages[0].icon, forms::MessageIcon::Error);
    // The caller's statement is put back exactly as it was.
    EXPECT_EQ(search::F_PesquisaGlobal().Query().sql(), statement);
}

TEST(StatementOrderedBy, CutsAtTheFirstWhereAndOrderByAndTogglesTheDirection)
{
    struct Case {
        const char* name;
        // S: the query's lines joined into one text, each ending in CR LF.
        QString statement;  // S: lines each followed by CR LF
        QString field;
        QString expected;
    };
    const QString asc = u" ASC /* ORDER ASC */"_s;
    const QString desc = u" DESC /* ORDER DESC */"_s;
    const QList<Case> cases{
        {"where and order by: first click", u"SELECT A, B FROM T\r\nWHERE  A > 1 \r\nORDER BY B\r\n"_s, u"A"_s,
         u"SELECT A, B FROM T\r\n where A > 1 order by \"A\""_s + asc},
        // The blank before "where" stays in the head: each click adds one.
        {"second click", u"SELECT A, B FROM T\r\n where A > 1 order by \"A\""_s + asc + u"\r\n"_s, u"A"_s,
         u"SELECT A, B FROM T\r\n  where A > 1 order by \"A\""_s + desc},
        {"third click", u"SELECT A, B FROM T\r\n where A > 1 order by \"A\""_s + desc + u"\r\n"_s, u"A"_s,
         u"SELECT A, B FROM T\r\n  where A > 1 order by \"A\""_s + asc},
        {"another title", u"SELECT A, B FROM T\r\n where A > 1 order by \"A\""_s + asc + u"\r\n"_s, u"B"_s,
         u"SELECT A, B FROM T\r\n  where A > 1 order by \"B\""_s + asc},
        {"neither", u"SELECT A FROM T\r\n"_s, u"A"_s, u"SELECT A FROM T\r\n order by \"A\""_s + asc},
        {"where only", u"SELECT A FROM T WHERE A = 1\r\n"_s, u"A"_s,
         u"SELECT A FROM T  where A = 1 order by \"A\""_s + asc},
        {"order by only", u"SELECT A FROM T ORDER BY A DESC\r\n"_s, u"A"_s,
         u"SELECT A FROM T  order by \"A\""_s + asc},
        {"ordering exactly the quoted column", u"SELECT A FROM T ORDER BY \"A\"\r\n"_s, u"A"_s,
         u"SELECT A FROM T "_s},
        {"quotes in the name doubled", u"SELECT 1 \"X\"\"Y\" FROM T\r\n"_s, u"X\"Y"_s,
         u"SELECT 1 \"X\"\"Y\" FROM T\r\n order by \"X\"\"Y\""_s + asc},
        {"a word containing where", u"SELECT NOWHERE_A FROM T\r\n"_s, u"NOWHERE_A"_s,
         u"SELECT NO where A FROM T order by \"NOWHERE_A\""_s + asc},
        {"a literal containing order by", u"SELECT A FROM T WHERE B = 'in order by'\r\n"_s, u"A"_s,
         u"SELECT A FROM T  where B = 'in order by \"A\""_s + asc},
    };
    // Compares the bare function's output, with no dialog or database involved.
    for (const Case& c : cases)
        EXPECT_EQ(search::statementOrderedBy(c.statement, c.field), c.expected) << c.name;
}

TEST_F(SearchDialogTest, TheSearchDialogsAreCreatedAtLoadAndReleasedByLibExitBeforeTheDataModule)
{
    const QList<std::pair<QString, QObject*>> dialogs{
        {u"F_PesquisaGlobal"_s, search::C_PesquisaGlobal::F_PesquisaGlobal},
        {u"F_PesquisaGlobal2"_s, search::C_PesquisaGlobal2::F_PesquisaGlobal2},
        {u"F_PesquisaGlobal5"_s, search::C_PesquisaGlobal5::F_PesquisaGlobal5},
        {u"F_PesquisaGlobal5Report"_s, search::C_PesquisaGlobal5Report::F_PesquisaGlobal5Report},
    };
    QStringList released;
    QStringList expected;
    for (const auto& [name, dialog] : dialogs) {
        ASSERT_NE(dialog, nullptr) << name.toStdString();
        // Records whether the data module still existed when each dialog was destroyed.
        QObject::connect(dialog, &QObject::destroyed, [&released, name] {
            released << name + (data::DataModule_Library ? u" before"_s : u" after"_s) + u" the data module"_s;
        });
        expected << name + u" before the data module"_s;
    }
    application_->LibExit();
    EXPECT_EQ(released, expected);
    // Once released, each accessor throws instead of handing back a dialog.
    EXPECT_THROW(search::F_PesquisaGlobal(), std::logic_error);
    EXPECT_THROW(search::F_PesquisaGlobal2(), std::logic_error);
    EXPECT_THROW(search::F_PesquisaGlobal5(), std::logic_error);
    EXPECT_THROW(search::F_PesquisaGlobal5Report(), std::logic_error);
}

}  // namespace
}  // namespace norva::test
