#pragma once

#include "norva/search/SearchDialogs.h"
#include "search/LocatingSearchDialog.h"

namespace norva::search {

// The grid search dialog: the predicate search on the marked statement with
// an initial ordering, the row identifier hidden, and a search that accepts
// a single match on its own.
class TF_PesquisaGlobal5 final : public LocatingSearchDialog, public PesquisaGlobal5 {
    Q_OBJECT
public:
    TF_PesquisaGlobal5();

    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField) override;
    QString Predicado(const QString& operador, const QString& valor) const override;

    void B_LocalizaClick() override;
    void DBGrid1TitleClick(int column) override;
    void QueryAfterOpen();
};

namespace C_PesquisaGlobal5 {
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
}

}  // namespace norva::search
