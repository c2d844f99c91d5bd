/*
 * Implements the word search dialog and the column sorting its grid uses. The dialog narrows the
 * caller's statement by binding the typed text to the WordSearch parameter, upper-cased and
 * wrapped in % by the chosen mode, before the grid reopens. Open shows the dialog modally and
 * keeps the accepted row for GetResults. wordSearchCondition gives an SQL condition that compares
 * a column with that parameter regardless of case and accents. Sorting rewrites the statement text
 * through statementOrderedBy and reopens the previous statement when the rewritten one fails.
 */
#include "search/C_PesquisaGlobal.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <stdexcept>

#include "forms/UserInterface.h"
#include "search/DBGrid.h"
#include "search/MarkedStatement.h"
#include "search/WaitCursor.h"

namespace norva::search {

using namespace Qt::StringLiterals;

namespace C_PesquisaGlobal {
TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;
}

// The column and the parameter pass through the same TRANSLATE, so accented and plain letters
// compare equal. The parameter gets no UPPER because setWordSearchParameter already upper-cases
// the text it binds.
QString wordSearchCondition(const QString& column)
{
    // UPPER comes first, so the capital forms are enough.
    const QString plain = u"TRANSLATE(%1, 'ÁÀÂÃÄÅÉÈÊËÍÌÎÏÓÒÔÕÖÚÙÛÜÇÑÝ', 'AAAAAAEEEEIIIIOOOOOUUUUCNY')"_s;
    return plain.arg(u"UPPER("_s + column + u')') + u" LIKE "_s + plain.arg(u":WordSearch"_s);
}

PesquisaGlobal& F_PesquisaGlobal()
{
    return loadTimeInstance(C_PesquisaGlobal::F_PesquisaGlobal, "F_PesquisaGlobal");
}

TF_PesquisaGlobal::TF_PesquisaGlobal() : SearchDialogFrame({426, 336}, MenuScope::Grid)
{
    Label1 = new QLabel(u"Modo de Pesquisa:"_s, Panel1);
    RadioButton1 = new QRadioButton(u"Conteúdo"_s, Panel1);
    RadioButton1->setToolTip(u"Considera o conteúdo do campo para executar a pesquisa"_s);
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(u"Iniciado por"_s, Panel1);
    RadioButton2->setToolTip(u"Considera o início do campo para executar a pesquisa"_s);
    RadioButton3 = new QRadioButton(u"Finalizado por"_s, Panel1);
    RadioButton3->setToolTip(u"Considera o final do campo para executar a pesquisa"_s);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(u"Word_Search"_s);
    B_Pesquisa = speedButton(u"&Pesquisar"_s, Panel1, [this] { B_PesquisaClick(); });
    B_Pesquisa->setObjectName(u"B_Pesquisa"_s);
    Pesquisar2 = addSearchItem(Panel1, u"Pesquisar2"_s, u"&Localizar"_s, [this] { Pesquisar2Click(); });

    auto* modes = new QHBoxLayout;
    modes->addWidget(Label1);
    modes->addWidget(RadioButton1);
    modes->addWidget(RadioButton2);
    modes->addWidget(RadioButton3);
    modes->addStretch();
    auto* search = new QHBoxLayout;
    search->addWidget(Word_Search, 1);
    search->addWidget(B_Pesquisa);
    auto* layout = new QVBoxLayout(Panel1);
    layout->addLayout(modes);
    layout->addLayout(search);
}

QVariant TF_PesquisaGlobal::Open()
{
    const ClosesQuery closes(*DBGrid1);
    if (forms::userInterface().showModal(*this) != QDialog::Accepted)
        return {};
    QVariant result = resultField(ResultField);
    Results = DBGrid1->currentRecord();
    return result;
}

QVariant TF_PesquisaGlobal::GetResults(int index) const
{
    // The index is 1-based, and an out-of-range index reports its 0-based position: GetResults(0)
    // passes -1.
    if (index < 1 || index > Results.size())
        throwListIndexError(qsizetype(index) - 1);
    return Results.at(index - 1);
}

void TF_PesquisaGlobal::FormShow()
{
    // Without WordSearch, the search panel and action are off and the grid opens the statement as
    // it stands. With it, the parameter is bound from the cleared box first, so the contains mode
    // opens with "%%", which LIKE matches against any non-null value.
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    if (WordSearch) {
        Word_Search->setFocus();
        setWordSearchParameter();
    }
    DBGrid1->open();
}

QWidget* TF_PesquisaGlobal::searchBox() const
{
    return Word_Search;
}

void TF_PesquisaGlobal::B_PesquisaClick()
{
    setWordSearchParameter();
    DBGrid1->open();
}

void TF_PesquisaGlobal::setWordSearchParameter()
{
    const QString text = Word_Search->text().toUpper().trimmed();
    // Example: " ab " becomes "AB%" for Iniciado por, "%AB" for Finalizado por, and "%AB%"
    // otherwise, which is the Conteúdo mode.
    const QString pattern = RadioButton2->isChecked()   ? text + u'%'
                            : RadioButton3->isChecked() ? u'%' + text
                                                        : u'%' + text + u'%';
    SearchDialogFrame::Query.setString(u"WordSearch"_s, pattern);
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int column)
{
    OrdenarGridPorColuna(*DBGrid1, column);
}

void TF_PesquisaGlobal::Pesquisar2Click()
{
    B_PesquisaClick();
    focusResults();
}

namespace {

// Delphi's Copy: `count` characters from the 1-based position `from`; empty
// when the count is zero or negative.
QString copy(const QString& text, qsizetype from, qsizetype count)
{
    return count <= 0 ? QString() : text.mid(from - 1, count);
}

}  // namespace

QString statementOrderedBy(const QString& S, const QString& fieldName)
{
    const QString lower = S.toLower();
    // W and O are 1-based positions, as Delphi's Pos gives them, and 0 when the word is absent.
    // The search runs on the lower-case copy, so WHERE and ORDER BY match in any case.
    const qsizetype W = lower.indexOf(u"where"_s) + 1;
    const qsizetype O = lower.indexOf(u"order by"_s) + 1;
    const qsizetype length = S.size();
    QString head = S;
    QString whereText;
    QString orderText;
    if (O > 0)
        orderText = copy(S, O + 9, length - 2 - (O + 9) + 1);
    if (W > 0) {
        // W + 6 skips "where" and the blank after it. The condition ends just before "order by"
        // when there is one, otherwise before the final CR LF.
        whereText = O > 0 ? copy(S, W + 6, O - 1 - (W + 6) + 1) : copy(S, W + 6, length - 2 - (W + 6) + 1);
        // The head is everything before "where", or before "order by" when there is no condition,
        // so it keeps its trailing blank or line break.
        head = copy(S, 1, W - 1);
    } else if (O > 0) {
        head = copy(S, 1, O - 1);
    }

    QString N = head;
    if (!whereText.isEmpty())
        N += u" where "_s + whereText.trimmed();
    const QString Q = quotedName(fieldName);
    // The direction flips only when S holds exactly this field with the ASC marker written by an
    // earlier call. Clicking one column goes ascending, then descending, then ascending again,
    // because a DESC ordering no longer equals the bare quoted name.
    const QString direction = S.contains(u" order by "_s + Q + u" ASC /* ORDER ASC */"_s)
                                  ? u" DESC /* ORDER DESC */"_s
                                  : u" ASC /* ORDER ASC */"_s;
    if (orderText != Q)
        N += u" order by "_s + Q + direction;
    return N;
}

void OrdenarGridPorColuna(DBGrid& grid, int column)
{
    WaitCursor wait;
    data::Query& query = grid.query();
    const QStringList before = query.sql();
    QString S;
    // Each line is followed by CR LF, the form statementOrderedBy expects, since its offsets drop
    // the last two characters.
    for (const QString& line : before)
        S += line + u"\r\n"_s;
    // The parameters keep their values across the new statement.
    query.setSql({statementOrderedBy(S, grid.fieldName(column))});
    try {
        grid.open();
    } catch (const std::exception&) {
        forms::userInterface().message(u"Erro no filtro!"_s, forms::MessageIcon::Error, forms::MessageButtons::Ok);
        // The old lines are restored and reopened. An exception from this second open is not
        // caught here and reaches the caller.
        query.setSql(before);
        grid.open();
    }
}

}  // namespace norva::search
