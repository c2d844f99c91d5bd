#pragma once

#include "norva/search/SearchDialogs.h"
#include "search/FilteredSearchDialog.h"

namespace norva::search {

// The predicate search dialog: the caller's statement inside the marked
// statement, filtered by the search button, ordered by title clicks.
class TF_PesquisaGlobal2 final : public FilteredSearchDialog, public PesquisaGlobal2 {
    Q_OBJECT
public:
    TF_PesquisaGlobal2();

    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                  pgStyle Style) override;
    QString Predicado(const QString& operador, const QString& valor) const override;

    void FormShow() override;
    void B_PesquisaClick();
    void DBGrid1TitleClick(int column) override;
    void Localizar1Click();

    QToolButton* B_Pesquisa;
    QAction* Localizar1;

private:
    void searchButtonClick() override { B_PesquisaClick(); }
};

namespace C_PesquisaGlobal2 {
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
}

}  // namespace norva::search
