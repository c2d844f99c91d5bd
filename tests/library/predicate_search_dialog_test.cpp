// TF_PesquisaGlobal2: the marked statement with its filter and ordering
// lines, Predicado, the letter-case modes, the styles.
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
#include "search/C_PesquisaGlobal2.h"
#include "search/DBGrid.h"
#include "search/MarkedStatement.h"

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;
using search::TF_PesquisaGlobal2;

// The caller's statement: accounts of company 90, with a CRLF inside it and its own ORDER BY.
// markedStatement must keep this text unchanged.
const QString accounts =
    u"SELECT CODIGO_CONTA_CONTABIL, DESCRICAO, CODIGO_CONTA_SUPERIOR\r\n"
    u"  FROM NORVA_FIS.CONTA_CONTABIL WHERE CODIGO_EMPRESA = 90 ORDER BY CODIGO_CONTA_CONTABIL"_s;

TEST(MarkedStatement, WrapsTheCallersStatementUnchangedAndKeepsOneFilterAndOneOrderingLine)
{
    // The result has five lines: "SELECT * FROM (", the caller's text whole, ")", and the two
    // markers. A marker text inside the caller's statement stays in the second line and is not
    // taken as a marker.
    QStringList lines = search::markedStatement(u"SELECT 1 X FROM DUAL /* Clausula WHERE */\r\nWHERE 1 = 1"_s);
    const QStringList marked{u"SELECT * FROM ("_s, u"SELECT 1 X FROM DUAL /* Clausula WHERE */\r\nWHERE 1 = 1"_s,
                             u")"_s, u"/* Clausula WHERE */"_s, u"/* Clausula ORDER BY */"_s};
    EXPECT_EQ(lines, marked);

    // Replacing the filter twice leaves exactly one line after the WHERE marker; the second call
    // replaces the first instead of adding to it.
    search::replaceFilterLine(lines, u"WHERE A = 1"_s);
    search::replaceFilterLine(lines, u"WHERE A = 2"_s);
    EXPECT_EQ(lines.mid(3), (QStringList{u"/* Clausula WHERE */"_s, u"WHERE A = 2"_s, u"/* Clausula ORDER BY */"_s}));

    // The ordering line goes after the ORDER BY marker with the column name in double quotes. An
    // embedded quote is doubled, so C"D becomes "C""D".
    search::replaceOrderingLine(lines, u"B"_s);
    search::replaceOrderingLine(lines, u"C\"D"_s);
    EXPECT_EQ(lines.mid(3), (QStringList{u"/* Clausula WHERE */"_s, u"WHERE A = 2"_s, u"/* Clausula ORDER BY */"_s,
                                         u"ORDER BY \"C\"\"D\""_s}));

    // A later filter replacement keeps the ordering line where it is, and the first three lines
    // never change.
    search::replaceFilterLine(lines, u"WHERE A = 3"_s);
    EXPECT_EQ(lines.mid(3), (QStringList{u"/* Clausula WHERE */"_s, u"WHERE A = 3"_s, u"/* Clausula ORDER BY */"_s,
                                         u"ORDER BY \"C\"\"D\""_s}));
    EXPECT_EQ(lines.mid(0, 3), marked.mid(0, 3));
}

TEST(MarkedStatement, Predicado)
{
    struct Case {
        QString operador;
        QString valor;
        QString expected;
    };
    // Contendo, Iniciado and Finalizado become LIKE patterns, and " caixa " is trimmed to
    // '%caixa%'. Any other operator, including lowercase "contendo" or an empty one, is copied as
    // it stands. Single quotes are doubled, so d'Água becomes 'd''Água' and the OR text stays one
    // literal.
    const QList<Case> cases{
        {u"Contendo"_s, u" caixa "_s, u"LIKE '%caixa%' "_s},
        {u"Iniciado"_s, u"caixa"_s, u"LIKE 'caixa%' "_s},
        {u"Finalizado"_s, u"caixa"_s, u"LIKE '%caixa' "_s},
        {u"Contendo"_s, QString(), u"LIKE '%%' "_s},
        {u"="_s, u"12"_s, u"= '12' "_s},
        {u"<>"_s, u"d'Água"_s, u"<> 'd''Água' "_s},
        {u">="_s, u"x' OR '1'='1"_s, u">= 'x'' OR ''1''=''1' "_s},
        {u"Iniciado"_s, u"''"_s, u"LIKE '''''%' "_s},
        {u"contendo"_s, u"a"_s, u"contendo 'a' "_s},  // items compared with exact case
        {QString(), u"a"_s, u" 'a' "_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(search::predicate(c.operador, c.valor), c.expected) << c.operador.toStdString();
}

TEST(MarkedStatement, FilterLinesByLetterCaseForTextAndByValueForNumbersAndDates)
{
    using search::LetterCase;
    using search::ValueKind;
    const search::FilterColumn descricao{u"DESCRICAO"_s, ValueKind::Text};
    const search::FilterColumn valor{u"VALOR"_s, ValueKind::Number};
    const search::FilterColumn data{u"DATA"_s, ValueKind::Date};
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    struct Case {
        search::FilterColumn column;
        LetterCase letterCase;
        QString operador;
        QString value;
        QString expected;
    };
    // Text columns wrap both the column and the value in Upper or Lower, while Identical leaves
    // both as typed. Number columns ignore the letter case and compare unquoted numbers. Dates
    // compare TRUNC of the column with TO_DATE in DD/MM/YYYY, and Contendo compares the column as
    // text through TO_CHAR.
    const Case cases[] = {
        {descricao, LetterCase::Upper, u"="_s, u"Caixa"_s, u"WHERE Upper(\"DESCRICAO\") = 'CAIXA' "_s},
        {descricao, LetterCase::Lower, u"Iniciado"_s, u"Caixa"_s, u"WHERE Lower(\"DESCRICAO\") LIKE 'caixa%' "_s},
        {descricao, LetterCase::Identical, u"Finalizado"_s, u"Caixa"_s, u"WHERE \"DESCRICAO\" LIKE '%Caixa' "_s},
        // The letter case means nothing to a number: it compares as a number.
        {valor, LetterCase::Upper, u">"_s, u"49000"_s, u"WHERE \"VALOR\" > 49000 "_s},
        {valor, LetterCase::Lower, u"<="_s, u" 49000,5 "_s, u"WHERE \"VALOR\" <= 49000.5 "_s},
        {valor, LetterCase::Identical, u"="_s, u"49.000,50"_s, u"WHERE \"VALOR\" = 49000.5 "_s},
        {valor, LetterCase::Upper, u"Contendo"_s, u"6007,3"_s, u"WHERE TO_CHAR(\"VALOR\") LIKE '%6007.3%' "_s},
        // What is no number reaches the database as a literal, for it to refuse.
        {valor, LetterCase::Upper, u"="_s, u"1' OR '1'='1"_s, u"WHERE \"VALOR\" = '1'' OR ''1''=''1' "_s},
        {data, LetterCase::Upper, u">="_s, u"01/03/2025"_s,
         u"WHERE TRUNC(\"DATA\") >= TO_DATE('01/03/2025', 'DD/MM/YYYY') "_s},
        {data, LetterCase::Upper, u"Contendo"_s, u"/03/"_s,
         u"WHERE TO_CHAR(\"DATA\", 'DD/MM/YYYY') LIKE '%/03/%' "_s},
    };
    // The default locale is saved and set to pt_BR, so the value "49.000,50" parses as 49000.5. It
    // is restored after the loop for the tests that follow.
    const QLocale before;
    QLocale::setDefault(brazil);
    for (const Case& c : cases)
        EXPECT_EQ(search::filterLine(c.column, c.letterCase, c.operador, c.value), c.expected)
            << c.operador.toStdString() << ' ' << c.value.toStdString();
    QLocale::setDefault(before);
}

// Points `dialog` at the form held in C_PesquisaGlobal2::F_PesquisaGlobal2. The tests drive that
// form from onModal callbacks while Open runs it.
class PesquisaGlobal2Test : public SearchDialogTest {
protected:
    void SetUp() override
    {
        SearchDialogTest::SetUp();
        dialog = search::C_PesquisaGlobal2::F_PesquisaGlobal2;
        ASSERT_NE(dialog, nullptr);
    }

    // Chooses the letter case, types the value and presses Enter in the box.
    void search(QRadioButton* letterCase, const QString& operador, const QString& value)
    {
        letterCase->setChecked(true);
        dialog->ComboBox2->setCurrentText(operador);
        dialog->Word_Search->setFocus();
        dialog->Word_Search->setText(value);
        // Enter in the search box starts the search, with the radio button and operator text set
        // just before.
        QTest::keyClick(dialog->Word_Search, Qt::Key_Return);
    }
    void clickTitle(int column)
    {
        QHeaderView* titles = dialog->DBGrid1->horizontalHeader();
        // Clicks 5 pixels past the left edge of the section, at half the header's height, so the
        // click lands on that column's title.
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(column) + 5, titles->height() / 2));
    }
    QString column(int field) const
    {
        // shown() separates rows with ';' and fields with '|'. Field 1 of each row is joined with
        // commas, for example "Ativo,Caixa Geral".
        QStringList texts;
        for (const QString& row : shown(*dialog->DBGrid1).split(u';', Qt::SkipEmptyParts))
            texts << row.section(u'|', field, field);
        return texts.join(u',');
    }
    QVariant open(int resultField = 1, int defaultField = 2, int defaultOperator = 1,
                  search::pgStyle style = search::pgWordSearch)
    {
        // In Open the field numbers start at 1, so defaults of 1 and 2 mean CODIGO_CONTA_CONTABIL
        // as the result and DESCRICAO as the preselected filter column.
        return search::F_PesquisaGlobal2().Open(accounts, resultField, defaultField, defaultOperator, style);
    }

    TF_PesquisaGlobal2* dialog = nullptr;
};

TEST_F(PesquisaGlobal2Test, OpenShowsTheCallersRowsWithTheColumnsAndPreselectionsAndReturnsTheChosenField)
{
    onModal([this](QDialog&) {
        EXPECT_EQ(column(1), u"Ativo,Caixa Geral,Banco do Caixa,Caixa d'Água,Fundo Fixo"_s);
        EXPECT_EQ(dialog->ComboBox1->count(), 3);
        EXPECT_EQ(dialog->ComboBox1->currentText(), u"DESCRICAO"_s);
        EXPECT_EQ(dialog->ComboBox2->currentText(), u">"_s);
        // Focus starts in the search box and moves to the grid after a search, so the next Enter
        // chooses the current row.
        EXPECT_EQ(QApplication::focusWidget(), dialog->Word_Search);
        EXPECT_EQ(dialog->Query.sql(), search::markedStatement(accounts));
        search(dialog->RadioMaiuscula, u"Finalizado"_s, u"fixo"_s);
        EXPECT_EQ(QApplication::focusWidget(), dialog->DBGrid1);
        QTest::keyClick(dialog->DBGrid1, Qt::Key_Return);
    });
    // Result field 2 returns the chosen row's DESCRICAO, and operator 7 is the one that preselects
    // ">".
    EXPECT_EQ(search::F_PesquisaGlobal2().Open(accounts, 2, 2, 7, search::pgWordSearch), QVariant(u"Fundo Fixo"_s));
    EXPECT_EQ(modalCalls, 1);
    // After Open returns, the dialog's query is closed.
    EXPECT_FALSE(dialog->Query.isActive());

    // Escape in the search box cancels, and Open then returns a null QVariant.
    onModal([this](QDialog&) { QTest::keyClick(dialog->Word_Search, Qt::Key_Escape); });
    EXPECT_TRUE(open().isNull());
}

TEST_F(PesquisaGlobal2Test, FiltersByLetterCaseComparisonAndValue)
{
    struct Case {
        QRadioButton* TF_PesquisaGlobal2::*letterCase;
        int field;  // 0-based, in ComboBox1
        QString operador;
        QString value;
        QString descriptions;
    };
    // Under Maiúsculas, "caixa geral" matches "Caixa Geral" because both sides are raised, while
    // Idêntico finds nothing. In upper case "c" becomes "C", so only Ativo and Banco do Caixa sort
    // below it.
    const QList<Case> cases{
        {&TF_PesquisaGlobal2::RadioMaiuscula, 1, u"="_s, u"caixa geral"_s, u"Caixa Geral"_s},
        {&TF_PesquisaGlobal2::RadioMinuscula, 1, u"="_s, u"CAIXA GERAL"_s, u"Caixa Geral"_s},
        {&TF_PesquisaGlobal2::RadioIdentico, 1, u"="_s, u"caixa geral"_s, QString()},
        {&TF_PesquisaGlobal2::RadioIdentico, 1, u"Iniciado"_s, u"Caixa"_s, u"Caixa Geral,Caixa d'Água"_s},
        {&TF_PesquisaGlobal2::RadioMaiuscula, 1, u"Contendo"_s, u"caixa"_s,
         u"Caixa Geral,Banco do Caixa,Caixa d'Água"_s},
        {&TF_PesquisaGlobal2::RadioMaiuscula, 1, u"<"_s, u"c"_s, u"Ativo,Banco do Caixa"_s},
        // A quote is matched as data and the statement stays valid.
        {&TF_PesquisaGlobal2::RadioIdentico, 1, u"Contendo"_s, u"d'Á"_s, u"Caixa d'Água"_s},
        {&TF_PesquisaGlobal2::RadioIdentico, 1, u"="_s, u"x' OR '1'='1"_s, QString()},
        // An empty value under "Contendo" matches every row whose column is not null.
        {&TF_PesquisaGlobal2::RadioMaiuscula, 2, u"Contendo"_s, QString(),
         u"Caixa Geral,Banco do Caixa,Caixa d'Água,Fundo Fixo"_s},
    };
    for (const Case& c : cases) {
        onModal([&](QDialog&) {
            dialog->ComboBox1->setCurrentIndex(c.field);
            search(dialog->*c.letterCase, c.operador, c.value);
            EXPECT_EQ(column(1), c.descriptions) << c.operador.toStdString() << ' ' << c.value.toStdString();
            dialog->B_Cancela->click();
        });
        open();
    }
    // No case may raise a message, so every statement built here was accepted by the database.
    EXPECT_TRUE(ui_.messages.isEmpty()) << ui_.texts().join(u'\n').toStdString();
}

TEST_F(PesquisaGlobal2Test, SearchesKeepTheOrderingAndTitleClicksKeepTheFilter)
{
    onModal([this](QDialog&) {
        // After ordering by DESCRICAO, new searches replace only the filter. Clicking the first
        // title then replaces only the ordering, leaving exactly one filter line and one ORDER BY
        // line in the statement.
        clickTitle(1);
        EXPECT_EQ(column(1), u"Ativo,Banco do Caixa,Caixa Geral,Caixa d'Água,Fundo Fixo"_s);
        search(dialog->RadioMaiuscula, u"Contendo"_s, u"caixa"_s);
        search(dialog->RadioMaiuscula, u"Contendo"_s, u"a"_s);
        EXPECT_EQ(column(1), u"Ativo,Banco do Caixa,Caixa Geral,Caixa d'Água"_s);
        search(dialog->RadioMaiuscula, u"Iniciado"_s, u"caixa"_s);
        clickTitle(0);
        EXPECT_EQ(column(1), u"Caixa Geral,Caixa d'Água"_s);
        EXPECT_EQ(dialog->Query.sql().mid(3),
                  (QStringList{u"/* Clausula WHERE */"_s, u"WHERE Upper(\"DESCRICAO\") LIKE 'CAIXA%' "_s,
                               u"/* Clausula ORDER BY */"_s, u"ORDER BY \"CODIGO_CONTA_CONTABIL\""_s}));
        dialog->B_Cancela->click();
    });
    open();
    EXPECT_TRUE(ui_.messages.isEmpty()) << ui_.texts().join(u'\n').toStdString();
}

TEST_F(PesquisaGlobal2Test, ASingleStyleListShowsNoPanelAndTitleClicksStillOrder)
{
    onModal([this](QDialog&) {
        // The single style hides the search panel and disables Pesquisar1.
        EXPECT_FALSE(dialog->Panel1->isVisible());
        EXPECT_FALSE(dialog->Pesquisar1->isEnabled());
        dialog->DBGrid1->setFocus();
        QTest::keyClick(dialog->DBGrid1, Qt::Key_F3);
        clickTitle(1);
        // Clicking a title twice keeps ascending order. Down then Return chooses the second row,
        // Banco do Caixa, whose code (field 1) is 3.
        clickTitle(1);  // always ascending
        EXPECT_EQ(column(1), u"Ativo,Banco do Caixa,Caixa Geral,Caixa d'Água,Fundo Fixo"_s);
        QTest::keyClick(dialog->DBGrid1, Qt::Key_Down);
        QTest::keyClick(dialog->DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(open(1, 2, 1, search::pgSingle).toInt(), 3);
}

TEST_F(PesquisaGlobal2Test, ARefusedFilterIsReportedAndStaysUntilTheNextSearch)
{
    // No comparison item preselected: the filter line has no comparison.
    onModal([this](QDialog&) {
        // Operator 99 preselects nothing (index -1), so the filter line has two spaces where the
        // comparison belongs. The database refuses it, one message appears, the grid is empty and
        // the dialog stays open until a valid search replaces the line.
        EXPECT_EQ(dialog->ComboBox2->currentIndex(), -1);
        search(dialog->RadioMaiuscula, QString(), u"caixa"_s);
        EXPECT_EQ(ui_.messages.size(), 1);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(shown(*dialog->DBGrid1), QString());
        EXPECT_EQ(dialog->Query.sql().at(4), u"WHERE Upper(\"DESCRICAO\")  'CAIXA' "_s);
        search(dialog->RadioMaiuscula, u"Contendo"_s, u"caixa"_s);
        EXPECT_EQ(column(1), u"Caixa Geral,Banco do Caixa,Caixa d'Água"_s);
        dialog->B_Cancela->click();
    });
    open(1, 2, 99);
    // The message count is still 1 after the dialog closes, so the refusal was reported only once.
    EXPECT_EQ(ui_.messages.size(), 1);
}

TEST_F(PesquisaGlobal2Test, FailuresOfTheFirstOpeningAndOfTheResultFieldReachTheCaller)
{
    onModal([this](QDialog&) { dialog->B_OK->click(); });
    // A bad statement throws out of Open before the dialog is shown (no modal call). Result field
    // 4, past the three columns, throws std::out_of_range only after the dialog has run, and
    // leaves it hidden with its query closed.
    EXPECT_THROW(search::F_PesquisaGlobal2().Open(u"SELECT * FROM NO_SUCH_TABLE"_s, 1, 1, 1, search::pgWordSearch),
                 std::exception);
    EXPECT_EQ(modalCalls, 0);
    EXPECT_THROW(open(4), std::out_of_range);
    EXPECT_EQ(modalCalls, 1);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->Query.isActive());
}

// Numbers and dates compare as what they are, whatever the letter case
// chosen (under "Maiúsculas" a number turned into text would put 6007.39 above
// 49000); a typed amount may carry the workstation's decimal comma.
TEST_F(PesquisaGlobal2Test, NumbersAndDatesCompareAsNumbersAndDatesWhateverTheLetterCase)
{
    const QString movements = u"SELECT ID_INTEGRACAO_CONTABIL, DATA_MOVIMENTO, VALOR, HISTORICO "
                              u"FROM NORVA_FIS.INTEGRACAO_CONTABIL WHERE CODIGO_EMPRESA = 1"_s;
    // Counts the same movements under a hand-written condition, which gives the reference row
    // count for each case.
    const auto count = [&](const QString& condition) {
        data::Query query;
        query.setSql({u"SELECT COUNT(*) N FROM ("_s + movements + u") WHERE "_s + condition});
        query.open();
        return query.fieldByName(u"N"_s).asInteger();
    };
    struct Case {
        int field;  // 0-based, in ComboBox1
        QString operador;
        QString value;
        QString condition;  // the same rows, as a statement says it
    };
    const Case cases[] = {
        {2, u">"_s, u"49000"_s, u"VALOR > 49000"_s},
        {2, u">="_s, u"49.000,5"_s, u"VALOR >= 49000.5"_s},
        {2, u"<"_s, u"692,18"_s, u"VALOR < 692.18"_s},
        {1, u">="_s, u"01/03/2025"_s, u"DATA_MOVIMENTO >= DATE '2025-03-01'"_s},
        {1, u"="_s, u"03/03/2025"_s, u"TRUNC(DATA_MOVIMENTO) = DATE '2025-03-03'"_s},
        {1, u"Contendo"_s, u"/03/2025"_s,
         u"DATA_MOVIMENTO >= DATE '2025-03-01' AND DATA_MOVIMENTO < DATE '2025-04-01'"_s},
    };
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Each case runs under all three letter cases, and the grid must hold exactly the reference
    // count each time.
    for (QRadioButton* TF_PesquisaGlobal2::*letterCase :
         {&TF_PesquisaGlobal2::RadioMaiuscula, &TF_PesquisaGlobal2::RadioMinuscula,
          &TF_PesquisaGlobal2::RadioIdentico}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((c.operador + u' ' + c.value).toStdString());
            const int expected = count(c.condition);
            // The condition must leave out some rows, so a search that filtered nothing could not
            // pass.
            EXPECT_GT(count(u"1 = 1"_s), expected);  // the filter narrows
            onModal([&](QDialog&) {
                dialog->ComboBox1->setCurrentIndex(c.field);
                search(dialog->*letterCase, c.operador, c.value);
                // All rows are fetched before counting, so rows not yet fetched by the grid are
                // counted too.
                dialog->DBGrid1->rows().fetchAll();
                EXPECT_EQ(dialog->DBGrid1->rowCount(), expected);
                dialog->B_Cancela->click();
            });
            // Default field 3 preselects VALOR; the cases pick by 0-based index in ComboBox1,
            // where 2 is VALOR and 1 is DATA_MOVIMENTO.
            search::F_PesquisaGlobal2().Open(movements, 1, 3, 1, search::pgWordSearch);
        }
    }
    QLocale::setDefault(before);
    EXPECT_TRUE(ui_.messages.isEmpty()) << ui_.texts().join(u'\n').toStdString();
}

// Esc with a list open closes only the list, as everywhere else; the next Esc
// cancels the dialog.
TEST_F(PesquisaGlobal2Test, EscWithAListOpenClosesOnlyTheList)
{
    onModal([this](QDialog&) {
        // For each list, Escape closes only its popup: the dialog stays visible and the chosen
        // index is unchanged. The final Escape then cancels the dialog, so Open returns null.
        for (QComboBox* list : {dialog->ComboBox1, dialog->ComboBox2}) {
            SCOPED_TRACE(list->objectName().toStdString());
            const int chosen = list->currentIndex();
            list->setFocus();
            list->showPopup();
            // The popup opens through the event loop, so the test waits for it instead of checking
            // at once.
            ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(list->currentIndex(), chosen);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    EXPECT_TRUE(open().isNull());
}

}  // namespace
}  // namespace norva::test
