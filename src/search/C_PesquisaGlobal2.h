#pragma once

#include "norva/search/SearchDialogs.h"
#include "search/SearchDialogFrame.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace norva::search {

// The predicate search dialog: the caller's statement inside the marked
// statement, filtered by a column, a comparison item, a value and a
// letter-case mode written as a filter line, ordered by title clicks.
class TF_PesquisaGlobal2 final : public SearchDialogFrame, public PesquisaGlobal2 {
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

    QComboBox* ComboBox1;  // the column
    QComboBox* ComboBox2;  // the comparison item
    QLineEdit* Word_Search;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;
    QToolButton* B_Pesquisa;
    QAction* Localizar1;

private:
    void searchButtonClick() override { B_PesquisaClick(); }
};

namespace C_PesquisaGlobal2 {
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
}

}  // namespace norva::search
