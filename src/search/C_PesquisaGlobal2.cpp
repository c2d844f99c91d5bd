/*
 * Builds the predicate search dialog: a field list, an operator list of Contendo, Iniciado,
 * Finalizado and six comparisons, the search box and the letter-case buttons, all in one row. Open
 * places the caller's SQL in the marked statement and opens the grid. It shows the search controls
 * only for the word-search style and, when the dialog is accepted, returns the current row's
 * result field. Filtering and ordering go through FilteredSearchDialog's runFilter and
 * orderByColumn.
 */
#include "search/C_PesquisaGlobal2.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include "forms/UserInterface.h"
#include "search/DBGrid.h"

namespace norva::search {

using namespace Qt::StringLiterals;

namespace C_PesquisaGlobal2 {
TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;
}

PesquisaGlobal2& F_PesquisaGlobal2()
{
    return loadTimeInstance(C_PesquisaGlobal2::F_PesquisaGlobal2, "F_PesquisaGlobal2");
}

TF_PesquisaGlobal2::TF_PesquisaGlobal2()
    : FilteredSearchDialog({705, 440}, {u"Contendo"_s, u"Iniciado"_s, u"Finalizado"_s, u"="_s, u"<"_s, u"<="_s,
                                        u">"_s, u">="_s, u"<>"_s})
{
    B_Pesquisa = speedButton(u"&Pesquisar"_s, Panel1, [this] { B_PesquisaClick(); });
    B_Pesquisa->setObjectName(u"B_Pesquisa"_s);
    Localizar1 = addSearchItem(Panel1, u"Localizar1"_s, u"&Localizar"_s, [this] { Localizar1Click(); });

    auto* layout = new QHBoxLayout(Panel1);
    layout->addWidget(ComboBox1, 2);
    layout->addWidget(ComboBox2, 1);
    layout->addWidget(Word_Search, 3);
    layout->addWidget(RadioMaiuscula);
    layout->addWidget(RadioMinuscula);
    layout->addWidget(RadioIdentico);
    layout->addWidget(B_Pesquisa);
}

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style)
{
    const ClosesQuery closes(*DBGrid1);
    Query.setSql(markedStatement(SQL));
    DBGrid1->open();
    // Any style but pgWordSearch opens the bare statement with no search button, panel or search
    // action.
    const bool searching = Style == pgWordSearch;
    B_Pesquisa->setVisible(searching);
    Panel1->setVisible(searching);
    Pesquisar1->setEnabled(searching);
    if (searching) {
        listFields();
        selectItem(ComboBox1, DefaultField);
        selectItem(ComboBox2, DefaultOperator);
    }
    if (forms::userInterface().showModal(*this) != QDialog::Accepted)
        return {};
    return resultField(ResultField);
}

QString TF_PesquisaGlobal2::Predicado(const QString& operador, const QString& valor) const
{
    return predicate(operador, valor);
}

void TF_PesquisaGlobal2::FormShow()
{
    // isHidden reads the panel's own flag set in Open, which stays correct even when the dialog
    // itself is not yet visible; isVisible would report false in that case.
    if (!Panel1->isHidden())
        Word_Search->setFocus();
}

void TF_PesquisaGlobal2::B_PesquisaClick()
{
    runFilter();
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(int column)
{
    orderByColumn(column);
}

void TF_PesquisaGlobal2::Localizar1Click()
{
    B_PesquisaClick();
    focusResults();
}

}  // namespace norva::search
