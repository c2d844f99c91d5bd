#pragma once

#include <QColor>
#include <functional>

#include "norva/search/SearchDialogs.h"
#include "search/ColumnSlotModel.h"
#include "search/LocatingSearchDialog.h"

class QCheckBox;

namespace norva::search {

// The multi-select search dialog: the caller's request in
// parametrosPesquisa, its rows in a grid of fixed column slots, filtered as
// in the grid search dialog and optionally by active or inactive records;
// returns the texts of the chosen row or of every ticked row. Ticks live in
// memory for the life of the query and are never written to the database.
class TF_PesquisaGlobal5Report final : public LocatingSearchDialog, public PesquisaGlobal5Report {
    Q_OBJECT
public:
    TF_PesquisaGlobal5Report();

    std::optional<QStringList> Open() override;
    QString Predicado(const QString& operador, const QString& valor) const override;

    void FormCreate();
    void FormShow() override;
    void FormCloseQuery(int modalResult);
    void B_LocalizaClick() override;
    void cxGrid1DBTableView1DblClick();
    // The text colour of a grid row that is not selected.
    QColor cxGrid1DBTableView1CustomDrawCell(int row) const;
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void chkAtivosClick();
    void chkInativosClick();

    QWidget* pnlAtivo;
    QCheckBox* chkAtivos;
    QCheckBox* chkInativos;
    QWidget* pnlMultiplasSelecao;
    QToolButton* b_SelecionarTodos;
    QToolButton* b_DesmarcarTodos;
    QToolButton* b_InverterSelecao;
    ColumnSlotModel columnSlots;

protected:
    void done(int result) override;

private:
    void DBGrid1DblClick() override { cxGrid1DBTableView1DblClick(); }
    // "SELECT T.*  FROM (", the statement, ") T " and the two markers.
    QStringList baseStatement() const;
    void MontarConsultaBase();
    void LimparParametrosPesquisa();
    // Binds the slots to the query's fields and lists the searchable ones.
    void arrangeColumns();
    // Slot visibility, width modes and the selection slot's width, again
    // whenever the rows are replaced.
    void applyColumnLayout();
    // Slot 1 is at least 50 pixels wide when the columns size to content.
    void keepFirstSlotWide();
    void changeEverySelection(const std::function<QVariant(const QVariant&)>& change);
    void gatherResults(QStringList& results);
    // A value as the caller gets it back: data for a program, so numbers in
    // plain C notation whatever the workstation shows.
    QString fieldText(int row, int field) const;
    // Throws when the statement has no SEL column.
    int selectionFieldIndex() const;

    std::array<bool, ColumnSlotModel::slotCount> slotShown_{};
    bool sizeToContents_ = false;
};

namespace C_PesquisaGlobal5Report {
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
}

}  // namespace norva::search
