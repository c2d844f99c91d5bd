/*
 * Turns the filtered dialog into a locating one. It adds the nine comparison items, a Locate tool
 * button and a Locate menu item on the search box, and both run B_LocalizaClick. The button stays
 * disabled while the search box is empty. The column and comparison lists and the case radios
 * carry the OK action. FormShow puts focus in the search box when Tag is 1 and in the grid
 * otherwise.
 */
#include "search/LocatingSearchDialog.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>

#include "search/DBGrid.h"

namespace norva::search {

using namespace Qt::StringLiterals;

LocatingSearchDialog::LocatingSearchDialog(QSize clientSize)
    : FilteredSearchDialog(clientSize, {u"Iniciado"_s, u"Finalizado"_s, u"Contendo"_s, u"="_s, u"<"_s, u"<="_s,
                                        u">"_s, u">="_s, u"<>"_s})
{
    Pesquisar1->setText(u"&Localizar"_s);
    ToolBar1->addSeparator();
    B_Localiza = speedButton(u"&Localizar"_s, ToolBar1, [this] { B_LocalizaClick(); });
    B_Localiza->setObjectName(u"B_Localiza"_s);
    B_Localiza->setToolTip(u"Localiza um registro"_s);
    // The button starts disabled because the search box starts empty.
    B_Localiza->setEnabled(false);
    // The toolbar's action for the button is kept, since a widget placed on a toolbar is shown or
    // hidden through that action.
    locateButtonItem_ = ToolBar1->addWidget(B_Localiza);
    connect(Word_Search, &QLineEdit::textChanged, this, &LocatingSearchDialog::Word_SearchChange);
    Localizar1 = addSearchItem(Word_Search, u"Localizar1"_s, u"Localizar"_s, [this] { Localizar1Click(); });
    for (QWidget* control :
         std::initializer_list<QWidget*>{ComboBox1, ComboBox2, RadioMaiuscula, RadioMinuscula, RadioIdentico})
        acceptsWithEnter(control);
}

void LocatingSearchDialog::Word_SearchChange()
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void LocatingSearchDialog::showLocateButton(bool shown)
{
    locateButtonItem_->setVisible(shown);
}

void LocatingSearchDialog::Localizar1Click()
{
    B_LocalizaClick();
    // Focus moves to the results only when the dialog is showing; a locate run before it is shown
    // leaves focus alone.
    if (isVisible())
        focusResults();
}

void LocatingSearchDialog::FormShow()
{
    if (Tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void LocatingSearchDialog::acceptSingleRow()
{
    // Opening the grid made its first row current and read the first block
    // of rows, which tells one row from more.
    if (DBGrid1->rowCount() == 1)
        B_OKClick();
}

void LocatingSearchDialog::acceptsWithEnter(QWidget* control)
{
    // Attaching OK1 to the control lets the OK action's shortcut work while that control has
    // focus.
    control->addAction(OK1);
}

}  // namespace norva::search
