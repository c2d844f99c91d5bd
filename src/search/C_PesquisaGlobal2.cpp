#include "search/C_PesquisaGlobal2.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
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

namespace C_PesquisaGlobal2 {
TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;
}

PesquisaGlobal2& F_PesquisaGlobal2()
{
    if (!C_PesquisaGlobal2::F_PesquisaGlobal2)
        throw std::logic_error("F_PesquisaGlobal2 does not exist: the library is not loaded");
    return *C_PesquisaGlobal2::F_PesquisaGlobal2;
}

TF_PesquisaGlobal2::TF_PesquisaGlobal2() : SearchDialogFrame({705, 440}, MenuScope::Form)
{
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(u"ComboBox2"_s);
    ComboBox2->addItems({u"Contendo"_s, u"Iniciado"_s, u"Finalizado"_s, u"="_s, u"<"_s, u"<="_s, u">"_s, u">="_s,
                         u"<>"_s});
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(u"Word_Search"_s);
    RadioMaiuscula = new QRadioButton(u"&Maiúsculas"_s, Panel1);
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(u"Mi&núsculas"_s, Panel1);
    RadioIdentico = new QRadioButton(u"&Idêntico"_s, Panel1);
    B_Pesquisa = speedButton(u"&Pesquisar"_s, Panel1, [this] { B_PesquisaClick(); });
    B_Pesquisa->setObjectName(u"B_Pesquisa"_s);
    Localizar1 = addPanelItem(u"Localizar1"_s, u"&Localizar"_s, [this] { Localizar1Click(); });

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
    const bool searching = Style == pgWordSearch;
    B_Pesquisa->setVisible(searching);
    Panel1->setVisible(searching);
    Pesquisar1->setEnabled(searching);
    if (searching) {
        ComboBox1->clear();
        for (int field = 0; field < DBGrid1->fieldCount(); ++field)
            ComboBox1->addItem(DBGrid1->fieldName(field));
        // A position outside its list leaves that list with no selection.
        const auto select = [](QComboBox* list, int position) {
            list->setCurrentIndex(position >= 1 && position <= list->count() ? position - 1 : -1);
        };
        select(ComboBox1, DefaultField);
        select(ComboBox2, DefaultOperator);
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
    if (!Panel1->isHidden())
        Word_Search->setFocus();
}

void TF_PesquisaGlobal2::B_PesquisaClick()
{
    WaitCursor wait;
    const LetterCase letterCase = RadioMaiuscula->isChecked()   ? LetterCase::Upper
                                  : RadioMinuscula->isChecked() ? LetterCase::Lower
                                                                : LetterCase::Identical;
    QStringList lines = Query.sql();
    replaceFilterLine(lines,
                      filterLine(ComboBox1->currentText(), letterCase, ComboBox2->currentText(), Word_Search->text()));
    Query.setSql(lines);
    DBGrid1->open();
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(int column)
{
    WaitCursor wait;
    QStringList lines = Query.sql();
    replaceOrderingLine(lines, DBGrid1->fieldName(column));
    Query.setSql(lines);
    DBGrid1->open();
}

void TF_PesquisaGlobal2::Localizar1Click()
{
    B_PesquisaClick();
    DBGrid1->setFocus();
}

}  // namespace norva::search
