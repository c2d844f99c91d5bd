/*
 * Builds the grid search dialog on LocatingSearchDialog, with the letter-case buttons stacked
 * beside the field, operator and search box. Open wraps the caller's SQL in the marked statement,
 * optionally ordered by a named column. ROWID is kept out of view in two places: its field-list
 * entry is removed in Open, and its grid column is hidden every time the grid opens. The locate
 * button filters and then lets a single match accept the dialog.
 */
#include "search/C_PesquisaGlobal5.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "forms/UserInterface.h"
#include "search/DBGrid.h"

namespace norva::search {

using namespace Qt::StringLiterals;

namespace C_PesquisaGlobal5 {
TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;
}

PesquisaGlobal5& F_PesquisaGlobal5()
{
    return loadTimeInstance(C_PesquisaGlobal5::F_PesquisaGlobal5, "F_PesquisaGlobal5");
}

namespace {

bool isRowIdentifier(const QString& fieldName)
{
    // The comparison ignores case, so rowid and RowId match as well.
    return fieldName.toUpper() == u"ROWID"_s;
}

}  // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5() : LocatingSearchDialog({540, 438})
{
    auto* letterCases = new QVBoxLayout;
    letterCases->setSpacing(0);
    letterCases->addWidget(RadioMaiuscula);
    letterCases->addWidget(RadioMinuscula);
    letterCases->addWidget(RadioIdentico);
    auto* layout = new QHBoxLayout(Panel1);
    layout->addWidget(ComboBox1, 2);
    layout->addWidget(ComboBox2, 1);
    layout->addWidget(Word_Search, 3);
    layout->addLayout(letterCases);

    connect(DBGrid1, &DBGrid::opened, this, &TF_PesquisaGlobal5::QueryAfterOpen);
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField)
{
    const ClosesQuery closes(*DBGrid1);
    QStringList lines = markedStatement(SQL);
    // The caller names its column as the database knows it: no quote doubling.
    if (!OrderField.isEmpty())
        lines << u"ORDER BY \""_s + OrderField.trimmed() + u'"';
    Query.setSql(lines);
    DBGrid1->open();
    const bool searching = Style == pgWordSearch;
    showLocateButton(searching);
    Panel1->setVisible(searching);
    Pesquisar1->setEnabled(searching);
    if (searching) {
        listFields();
        int rowIdentifier = -1;
        // The ROWID entry is found before selectItem, so DefaultField is counted over the full
        // list including it. If several entries match, the last one wins.
        for (int entry = 0; entry < ComboBox1->count(); ++entry) {
            if (isRowIdentifier(ComboBox1->itemText(entry)))
                rowIdentifier = entry;
        }
        selectItem(ComboBox1, DefaultField);
        if (rowIdentifier >= 0) {
            const bool chosen = rowIdentifier == ComboBox1->currentIndex();
            ComboBox1->removeItem(rowIdentifier);
            // When ROWID was the default field, no field is left selected.
            if (chosen)  // the list would move on to the next column by itself
                ComboBox1->setCurrentIndex(-1);
        }
        selectItem(ComboBox2, DefaultOperator);
        // Tag is 1 while the search panel is in use and 0 without it.
        Tag = 1;
    } else {
        Tag = 0;
    }
    if (forms::userInterface().showModal(*this) != QDialog::Accepted)
        return {};
    return resultField(ResultField);
}

QString TF_PesquisaGlobal5::Predicado(const QString& operador, const QString& valor) const
{
    return predicate(operador, valor);
}

void TF_PesquisaGlobal5::B_LocalizaClick()
{
    runFilter();
    acceptSingleRow();
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(int column)
{
    orderByColumn(column);
}

void TF_PesquisaGlobal5::QueryAfterOpen()
{
    for (int column = 0; column < DBGrid1->fieldCount(); ++column) {
        if (isRowIdentifier(DBGrid1->fieldName(column)))
            DBGrid1->setColumnHidden(column, true);
    }
}

}  // namespace norva::search
