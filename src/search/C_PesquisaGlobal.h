#pragma once

#include <QVariantList>

#include "norva/search/SearchDialogs.h"
#include "search/SearchDialogFrame.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace norva::search {

// The search dialog on the caller's statement, narrowed by the typed word
// through the statement's string parameter WordSearch.
class TF_PesquisaGlobal final : public SearchDialogFrame, public PesquisaGlobal {
    Q_OBJECT
public:
    TF_PesquisaGlobal();

    data::Query& Query() override { return SearchDialogFrame::Query; }
    QVariant Open() override;
    QVariant GetResults(int index) const override;

    void FormShow() override;
    void B_PesquisaClick();
    void DBGrid1TitleClick(int column) override;
    void Pesquisar2Click();

    QLabel* Label1;
    QRadioButton* RadioButton1;  // "Conteúdo"
    QRadioButton* RadioButton2;  // "Iniciado por"
    QRadioButton* RadioButton3;  // "Finalizado por"
    QLineEdit* Word_Search;
    QToolButton* B_Pesquisa;
    QAction* Pesquisar2;

private:
    void searchButtonClick() override { B_PesquisaClick(); }
    QWidget* searchBox() const override;
    // The parameter WordSearch from the search text by the checked mode.
    void setWordSearchParameter();

    QVariantList Results;
};

// Re-sorts the grid's query by the clicked column: the statement is rewritten
// by statementOrderedBy and reopened. When the database refuses it, "Erro no
// filtro!" is shown and the statement before the click is opened again.
void OrdenarGridPorColuna(DBGrid& grid, int column);

// The statement text `S` (its lines, each followed by CR LF) ordered by the
// field `fieldName`: the first "where" and "order by" found anywhere in S,
// without regard to case, cut it into a head, a condition and an ordering;
// the result keeps the head and the trimmed condition, and orders by the
// quoted field ascending, or descending when S was ordered by it ascending.
// When the ordering was exactly the quoted field, the result has none.
QString statementOrderedBy(const QString& S, const QString& fieldName);

namespace C_PesquisaGlobal {
extern TF_PesquisaGlobal* F_PesquisaGlobal;
}

}  // namespace norva::search
