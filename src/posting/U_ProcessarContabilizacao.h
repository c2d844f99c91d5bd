#pragma once

#include <QDate>
#include <QPointer>
#include <QString>
#include <optional>

#include "data/ListQuery.h"
#include "data/Query.h"
#include "forms/C_Form5.h"
#include "posting/PostingRun.h"

class QAction;
class QLabel;
class QToolButton;

namespace norva::forms {
class DateEdit;
class LookupComboBox;
}  // namespace norva::forms

namespace norva::posting {

class TF_ProcessarContabilizacaoInconsistencia;

// "Processar Contabilização": the company, branch, period and origin of a
// processing run, and the two buttons that start it.
class TF_ProcessarContabilizacao : public forms::TF_Single_Form5 {
public:
    explicit TF_ProcessarContabilizacao(QWidget* parent = nullptr);

    void FormCreate() override;
    // Reopens the company and origin lists, selects origin "<Todas>", sets
    // both dates to today and preselects the session's company.
    void FormShow() override;
    void b_processarClick();
    void b_inconsitenciaClick();
    // Company change, run by every change of the company and by leaving its
    // selector: when the branch list was loaded for another company (or for
    // none), reloads it for the company shown and resets the branch (fixed and
    // greyed for an affiliated company, "<Todas>" otherwise). With the same
    // company it keeps the branch the user chose; with none shown it closes
    // the branch list.
    void DBLookupComboBox1CloseUp();

    // The selections, read where a processing run reads them.
    // Company: the current row of Q_Empresa (throws while the list is closed).
    double companyCode() const;
    QString companyText() const;
    // Branch: the key of the branch selector (0 "<Todas>", 1 "<Matriz>",
    // otherwise ID_FILIAL + 1). Throws std::invalid_argument while no key is
    // set (no company change has run).
    double branch() const;
    // Origin: the current row of Q_Origem (0 "<Todas>").
    double origin() const;
    // Dates without time of day; invalid for an empty editor.
    QDate periodStart() const;
    QDate periodEnd() const;
    // All five, for a processing run.
    PostingScope scope() const;

    // The scope as the screen shows it, for the review's heading.
    struct ScopeTexts {
        QString company;
        QString branch;
        QString origin;
        QString period;  // start " a " end, in the short date format
    };
    ScopeTexts scopeTexts() const;

    // Pending inconsistency rows of the last stopped pre-check; 0 when none.
    // Any change of the company, branch, period or origin sets it back to 0:
    // the rows belong to the scope that left them.
    double V_EstruturaPlanoContaValida = 0;

    QAction* ToolButton1;
    QToolButton* b_processar;
    data::ListQuery* Q_Empresa;
    QLabel* Label1;
    forms::LookupComboBox* DBLookupComboBox1;
    QLabel* Label21;
    QAction* ToolButton2;
    QToolButton* b_inconsitencia;
    QLabel* Label2;
    forms::LookupComboBox* DBLookupComboBox2;
    data::ListQuery* Q_Filial;
    QLabel* Label3;
    data::ListQuery* Q_Origem;
    forms::LookupComboBox* DBLookupComboBox3;
    forms::DateEdit* EditDataInicial;
    forms::DateEdit* EditDataFinal;

private:
    // The company is the branch company of an affiliation.
    bool ExisteFilialColigada(double codigoEmpresa) const;
    // Commits a value being typed and runs the leave event of the control
    // that had the focus.
    void leaveInput();
    // The company and branch selectors both show a row and the branch list is
    // the shown company's; otherwise the action stops with a message and the
    // focus in the company selector, before any statement.
    void requireCompanyAndBranch();
    // A typed text that is no date stops the action in its editor.
    void requireTypedDates();
    // The structure validation window, modally, then released.
    void validateStructure();
    // The review form of the rows in the table, offered with a question when it
    // has any rows, then released.
    void offerReview();
    void prepareReview(TF_ProcessarContabilizacaoInconsistencia& review, const ScopeTexts& texts) const;
    // A stopped pre-check left `count` rows of the scope shown (0: none).
    void setPending(double count);
    void preselectCompany();
    void layOutControls();

    // The company the branch list was loaded for; none while it is closed or
    // its last loading failed.
    std::optional<double> branchesLoadedFor_;
    // The scope of the pending rows, while there are any.
    std::optional<ScopeTexts> pendingScope_;
};

// The screen opened last by the host; empty once it is released.
extern QPointer<TF_ProcessarContabilizacao> F_ProcessarContabilizacao;

}  // namespace norva::posting
