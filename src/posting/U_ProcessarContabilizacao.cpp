/*
 * Runs the "Processar Contabilização" screen. It builds the company, branch, period and origin
 * selectors over three list queries, keeps the branch list in step with the company shown, and
 * acts on two buttons. "Processar" checks the selections, runs the pre-checks, asks for
 * confirmation and posts. "Inconsistências" shows the review, either with a simulated forecast or
 * with the rows a stopped pre-check left. `branchesLoadedFor_` records which company the branch
 * list belongs to, and `requireCompanyAndBranch` refuses to act unless it matches the company
 * shown. `V_EstruturaPlanoContaValida` carries the outcome of the last stopped pre-check from one
 * button to the other. Checks stop an action by showing a message and throwing `SilentAbort`.
 */
#include "posting/U_ProcessarContabilizacao.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSqlDatabase>
#include <QToolBar>
#include <QToolButton>
#include <stdexcept>

#include "data/Database.h"
#include "data/DatabaseError.h"
#include "data/Norva.h"
#include "data/Query.h"
#include "forms/DateEdit.h"
#include "forms/LookupComboBox.h"
#include "forms/SilentAbort.h"
#include "forms/UserInterface.h"
#include "forms/Framework.h"
#include "posting/PostingStatements.h"
#include "posting/U_ProcessarContabilizacaoInconsistencia.h"
#include "posting/U_ValidacaoEstruturaPlanoContas.h"

namespace norva::posting {

QPointer<TF_ProcessarContabilizacao> F_ProcessarContabilizacao;

namespace {

using namespace Qt::StringLiterals;
using namespace statements;
using forms::guarded;

// The system colours of the branch selector: clWindow while it can be
// chosen, clInactiveBorder while it is fixed.
const QColor clInactiveBorder(212, 208, 200);

QColor clWindow()
{
    // Read from the application palette at each call, so it follows the current palette rather
    // than a fixed colour.
    return QApplication::palette().color(QPalette::Active, QPalette::Base);
}

void paint(QWidget& control, const QColor& color)
{
    QPalette palette = control.palette();
    // Sets both Base and Button in every colour group, so the colour shows whether the selector is
    // enabled, disabled or inactive.
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button}) {
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, role, color);
    }
    control.setPalette(palette);
}

QLabel* rightAlignedLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

const QString periodoInvalido = u"Período inicial e/ou final inválido !"_s;
const QString periodoInvertido = u"Período inicial não pode ser maior que o final !"_s;
const QString visualizarInconsistencias =
    u"Algumas informações não foram geradas devido a existência de inconsitências, deseja visualizá-las ?"_s;
const QString confirmaProcessamento = u"Confirma o Processamento do Movimento Contábil ?"_s;
const QString processamentoConcluido = u"Processamento concluído !"_s;
const QString informarFilial = u"É necessário informar a Filial!"_s;

void showError(const QString& text)
{
    forms::userInterface().message(text, forms::MessageIcon::Error, forms::MessageButtons::Ok);
}

bool askYes(const QString& text)
{
    return forms::userInterface().message(text, forms::MessageIcon::Information, forms::MessageButtons::YesNo) ==
           forms::MessageAnswer::Yes;
}

// Releases a dialog through the message queue when the scope ends, also after
// a failure.
template <class Form>
class DeferredRelease {
public:
    // `QPointer` skips a form already deleted elsewhere. `deleteLater` frees it only once control
    // returns to the event loop.
    explicit DeferredRelease(Form* form) : form_(form) {}
    ~DeferredRelease()
    {
        if (form_)
            form_->deleteLater();
    }
    DeferredRelease(const DeferredRelease&) = delete;
    DeferredRelease& operator=(const DeferredRelease&) = delete;

private:
    QPointer<Form> form_;
};

}  // namespace

TF_ProcessarContabilizacao::TF_ProcessarContabilizacao(QWidget* parent) : TF_Single_Form5(parent)
{
    setObjectName(u"F_ProcessarContabilizacao"_s);
    setWindowTitle(u"Processar Contabilização"_s);

    ToolButton1 = ToolBar1->addSeparator();
    b_processar = addToolButton(u"b_processar"_s, u"&Processar"_s, u"Processar a contabilização"_s);
    ToolButton2 = ToolBar1->addSeparator();
    b_inconsitencia = addToolButton(u"b_inconsitencia"_s, u"&Inconsistências"_s, u"Verificar inconsistências"_s);
    // Both handlers can throw `SilentAbort`; they are connected through `guarded` rather than
    // directly.
    connect(b_processar, &QToolButton::clicked, this, guarded(this, [this] { b_processarClick(); }));
    connect(b_inconsitencia, &QToolButton::clicked, this, guarded(this, [this] { b_inconsitenciaClick(); }));

    Q_Empresa = new data::ListQuery(u"Q_Empresa"_s, this);
    Q_Empresa->setSql(empresaSql);
    Q_Filial = new data::ListQuery(u"Q_Filial"_s, this);
    Q_Filial->setSql(filialSql);
    Q_Origem = new data::ListQuery(u"Q_Origem"_s, this);
    Q_Origem->setSql(origemSql);

    QWidget* client = clientArea();
    Label1 = rightAlignedLabel(client, u"Label1"_s, u"Empresa"_s);
    DBLookupComboBox1 = new forms::LookupComboBox(client);
    DBLookupComboBox1->setObjectName(u"DBLookupComboBox1"_s);
    DBLookupComboBox1->setListSource(Q_Empresa, u"CODIGO_EMPRESA"_s, u"EMPRESA"_s);
    Label2 = rightAlignedLabel(client, u"Label2"_s, u"Filial"_s);
    DBLookupComboBox2 = new forms::LookupComboBox(client);
    DBLookupComboBox2->setObjectName(u"DBLookupComboBox2"_s);
    DBLookupComboBox2->setListSource(Q_Filial, u"ID_FILIAL"_s, u"RAZAO_SOCIAL"_s);
    Label21 = rightAlignedLabel(client, u"Label21"_s, u"Período"_s);
    EditDataInicial = new forms::DateEdit(client);
    EditDataInicial->setObjectName(u"EditDataInicial"_s);
    EditDataInicial->setFieldName(u"Período inicial"_s);
    EditDataFinal = new forms::DateEdit(client);
    EditDataFinal->setObjectName(u"EditDataFinal"_s);
    EditDataFinal->setFieldName(u"Período final"_s);
    Label3 = rightAlignedLabel(client, u"Label3"_s, u"Origem"_s);
    DBLookupComboBox3 = new forms::LookupComboBox(client);
    DBLookupComboBox3->setObjectName(u"DBLookupComboBox3"_s);
    DBLookupComboBox3->setListSource(Q_Origem, u"ORIGEM"_s, u"DESCRICAO"_s);
    layOutControls();

    // One handler is connected to key changes, close-up and leaving the selector. Typing, picking
    // from the list and tabbing away therefore all reach the company change, which returns early
    // when the company has not changed.
    const auto companyChange = guarded(this, [this] { DBLookupComboBox1CloseUp(); });
    connect(DBLookupComboBox1, &forms::LookupComboBox::keyChanged, this, companyChange);
    connect(DBLookupComboBox1, &forms::LookupComboBox::closeUp, this, companyChange);
    connect(DBLookupComboBox1, &forms::LookupComboBox::exited, this, companyChange);
}

void TF_ProcessarContabilizacao::layOutControls()
{
    DBLookupComboBox1->setFixedWidth(310);
    DBLookupComboBox2->setFixedWidth(310);
    EditDataInicial->setFixedWidth(140);
    EditDataFinal->setFixedWidth(140);
    DBLookupComboBox3->setFixedWidth(189);

    auto* period = new QHBoxLayout;
    period->setSpacing(30);
    period->addWidget(EditDataInicial);
    period->addWidget(EditDataFinal);
    period->addStretch();

    auto* grid = new QGridLayout(clientArea());
    grid->setContentsMargins(16, 16, 24, 16);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(DBLookupComboBox1, 0, 1, Qt::AlignLeft);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(DBLookupComboBox2, 1, 1, Qt::AlignLeft);
    grid->addWidget(Label21, 2, 0);
    grid->addLayout(period, 2, 1);
    grid->addWidget(Label3, 3, 0);
    grid->addWidget(DBLookupComboBox3, 3, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    // Row 4 is empty and takes any extra height, so the four rows stay at the top when the form
    // grows.
    grid->setRowStretch(4, 1);

    setTabOrder(DBLookupComboBox1, DBLookupComboBox2);
    setTabOrder(DBLookupComboBox2, EditDataInicial);
    setTabOrder(EditDataInicial, EditDataFinal);
    setTabOrder(EditDataFinal, DBLookupComboBox3);
    resize(sizeHint());
}

void TF_ProcessarContabilizacao::FormCreate()
{
    TF_Single_Form5::FormCreate();
    V_EstruturaPlanoContaValida = 0;
}

void TF_ProcessarContabilizacao::FormShow()
{
    TF_Single_Form5::FormShow();
    // Reopened lists: the branches are loaded afresh for the company shown.
    branchesLoadedFor_.reset();
    Q_Empresa->close();
    Q_Empresa->open();
    Q_Origem->close();
    Q_Origem->open();
    // Key 0 is the origin "<Todas>".
    DBLookupComboBox3->setKeyValue(0);
    EditDataInicial->setDate(QDate::currentDate());
    EditDataFinal->setDate(QDate::currentDate());
    // This runs last, after the lists are open and the dates set, so the company key can find its
    // row and the branch list loads for it.
    preselectCompany();
}

// The head company of a current company that is a non-affiliated branch,
// otherwise the current company itself; nothing for an unknown company.
void TF_ProcessarContabilizacao::preselectCompany()
{
    double found = 0;
    {
        data::Query query;
        query.setSql(preselecaoSql);
        // Keys are handled as doubles throughout, so the session's company is converted before it
        // is bound.
        query.setFloat(u"CODIGO_EMPRESA"_s, data::GetEmpresaAtual().toDouble());
        query.open();
        // An unknown company leaves nothing selected and the branch list not loaded.
        // `requireCompanyAndBranch` then refuses both buttons until the user picks a company.
        if (query.eof())
            return;
        found = query.fieldByName(u"CODIGO_EMPRESA"_s).asFloat();
    }
    {
        // The show step runs the company change itself, so that a failure
        // ends it there.
        const QSignalBlocker blocker(DBLookupComboBox1);
        DBLookupComboBox1->setKeyValue(found);
    }
    DBLookupComboBox1CloseUp();
}

void TF_ProcessarContabilizacao::DBLookupComboBox1CloseUp()
{
    // A company counts only while the selector shows a row. Its code is read from `Q_Empresa`'s
    // current row.
    const std::optional<double> company =
        DBLookupComboBox1->shownRow() >= 0 ? std::optional(companyCode()) : std::nullopt;
    // Returns early in two cases: the list is already loaded for this company, or no company is
    // shown and the list is already closed. Choosing company 3 again after picking a branch for it
    // keeps that branch.
    if (company == branchesLoadedFor_ && (company || !Q_Filial->isActive()))
        return;
    // The record is cleared before reloading. If opening the list or the affiliation query throws,
    // `branchesLoadedFor_` stays empty, and the buttons refuse until a later company change
    // succeeds.
    branchesLoadedFor_.reset();
    Q_Filial->close();
    if (!company)
        return;
    Q_Filial->setFloat(u"CODIGO_EMPRESA"_s, *company);
    Q_Filial->open();
    Q_Filial->first();
    // For an affiliated company, the branch is fixed to the first row of the branch list and the
    // selector is disabled. Otherwise the selector is enabled and key 0 ("<Todas>") is chosen.
    if (ExisteFilialColigada(*company)) {
        DBLookupComboBox2->setEnabled(false);
        paint(*DBLookupComboBox2, clInactiveBorder);
        DBLookupComboBox2->setKeyValue(Q_Filial->fieldByName(u"ID_FILIAL"_s).value());
    } else {
        DBLookupComboBox2->setEnabled(true);
        paint(*DBLookupComboBox2, clWindow());
        DBLookupComboBox2->setKeyValue(0);
    }
    branchesLoadedFor_ = company;
}

void TF_ProcessarContabilizacao::prepareReview(TF_ProcessarContabilizacaoInconsistencia& review) const
{
    // Reopened so the review shows the table as the statements just run left it.
    review.Q_Inconsistencia.close();
    review.Q_Inconsistencia.open();
    const QString& format = forms::Framework::instance()->shortDateFormat();
    review.sEmpresaContabil = companyText();
    // With format dd/MM/yyyy this gives, for example, "01/12/2024 a 31/01/2025", the text
    // `fileName` and the report heading expect.
    review.sPeriodoContabil = periodStart().toString(format) + u" a "_s + periodEnd().toString(format);
}

void TF_ProcessarContabilizacao::offerReview()
{
    auto* review = forms::Framework::instance()->createForm(F_ProcessarContabilizacaoInconsistencia);
    DeferredRelease release(review);
    prepareReview(*review);
    // With no rows, nothing is asked and the form is released unseen.
    if (!review->Q_Inconsistencia.isEmpty() && askYes(visualizarInconsistencias))
        forms::userInterface().showModal(*review);
}

void TF_ProcessarContabilizacao::leaveInput()
{
    // Clearing the focus makes the focused editor give it up. A date being typed is committed, and
    // the company selector's leave handler runs before the checks read the selections.
    QWidget* focused = QApplication::focusWidget();
    if (focused && isAncestorOf(focused))
        focused->clearFocus();
}

void TF_ProcessarContabilizacao::b_processarClick()
{
    // The steps run in order: commit input, reject typed non-dates, require company and branch,
    // then check the period. Each failure throws before any statement runs.
    leaveInput();
    // Without a company shown the pre-checks would run, and commit, for a
    // company the user never picked.
    requireTypedDates();
    requireCompanyAndBranch();
    // An empty editor yields an invalid date. `requireTypedDates` only stops text that is not a
    // date.
    if (!periodStart().isValid() || !periodEnd().isValid()) {
        showError(periodoInvalido);
        EditDataInicial->setFocus();
        throw SilentAbort();
    }
    // A reversed period, such as start 31/01/2025 and end 01/12/2024, is refused here.
    if (periodEnd() < periodStart()) {
        showError(periodoInvertido);
        EditDataInicial->setFocus();
        throw SilentAbort();
    }
    // Cleared before the run, so a failure in the pre-checks leaves no pending count from an
    // earlier scope.
    V_EstruturaPlanoContaValida = 0;
    const PostingRun run(scope());
    // When the structure is invalid, the validation window is shown and the inconsistency rows are
    // counted. If there are any, the count is kept for the other button, the review is offered and
    // the action stops.
    if (run.hasInvalidStructure()) {
        validateStructure();
        V_EstruturaPlanoContaValida = run.countInconsistencies();
        if (V_EstruturaPlanoContaValida > 0) {
            offerReview();
            throw SilentAbort();
        }
    }
    V_EstruturaPlanoContaValida = 0;
    // When `recordFiscalYearClosing` returns true, the value 1 marks that rows are pending, the
    // review is offered and the action stops.
    if (run.recordFiscalYearClosing()) {
        V_EstruturaPlanoContaValida = 1;
        offerReview();
        throw SilentAbort();
    }
    // Declining leaves the pending count at 0 and shows no message.
    if (!askYes(confirmaProcessamento))
        return;
    // If `post` throws, neither the review nor the completion message is shown and the count stays
    // 0. On success, the review is offered only when it has rows.
    run.post();
    offerReview();
    forms::userInterface().message(processamentoConcluido, forms::MessageIcon::Information, forms::MessageButtons::Ok);
    V_EstruturaPlanoContaValida = 0;
}

void TF_ProcessarContabilizacao::validateStructure()
{
    auto* validation = forms::Framework::instance()->createForm(F_ValidacaoEstruturaPlanoContas);
    DeferredRelease release(validation);
    validation->setEmpresaValidada(companyCode());
    forms::userInterface().showModal(*validation);
}

void TF_ProcessarContabilizacao::requireCompanyAndBranch()
{
    // All three conditions must hold. The company selector shows a row, the branch list was loaded
    // for that same company, and the branch selector shows a row.
    if (DBLookupComboBox1->shownRow() >= 0 && branchesLoadedFor_ == companyCode() &&
        DBLookupComboBox2->shownRow() >= 0)
        return;
    showError(informarFilial);
    DBLookupComboBox1->setFocus();
    throw SilentAbort();
}

void TF_ProcessarContabilizacao::requireTypedDates()
{
    for (forms::DateEdit* editor : {EditDataInicial, EditDataFinal}) {
        // Only an editor holding text that is not a date stops here. Empty editors pass.
        if (editor->holdsInvalidDate()) {
            editor->reportInvalidDate();
            throw SilentAbort();
        }
    }
}

void TF_ProcessarContabilizacao::b_inconsitenciaClick()
{
    leaveInput();
    requireTypedDates();
    requireCompanyAndBranch();
    auto* review = forms::Framework::instance()->createForm(F_ProcessarContabilizacaoInconsistencia);
    DeferredRelease release(review);
    const auto show = [&] {
        prepareReview(*review);
        forms::userInterface().showModal(*review);
    };
    // After a stopped pre-check the review shows the rows it left.
    if (V_EstruturaPlanoContaValida == 0) {
        // With nothing pending, the run is simulated for the scope. The review gets the forecast
        // totals and is shown inside the callback, so it is modal before `simulate` returns.
        PostingRun(scope()).simulate([&](const PostingTotals& forecast) {
            review->setForecast(forecast);
            show();
        });
    } else {
        // With rows pending, the review shows them without a new simulation.
        PostingRun::inspectPending(show);
    }
}

bool TF_ProcessarContabilizacao::ExisteFilialColigada(double codigoEmpresa) const
{
    // Any returned row counts as an affiliation.
    data::Query query;
    query.setSql(filialColigadaSql);
    query.setFloat(u"codigo_empresa"_s, codigoEmpresa);
    query.open();
    return !query.eof();
}

PostingScope TF_ProcessarContabilizacao::scope() const
{
    // The five values go in `PostingScope` order: company, branch, period start, period end,
    // origin.
    return {companyCode(), branch(), periodStart(), periodEnd(), origin()};
}

double TF_ProcessarContabilizacao::companyCode() const
{
    return Q_Empresa->fieldByName(u"CODIGO_EMPRESA"_s).asFloat();
}

QString TF_ProcessarContabilizacao::companyText() const
{
    return Q_Empresa->fieldByName(u"EMPRESA"_s).asString();
}

double TF_ProcessarContabilizacao::branch() const
{
    const QVariant& key = DBLookupComboBox2->keyValue();
    // A missing or null key throws instead of converting to 0. A run therefore never treats a
    // missing branch as "<Todas>".
    if (!key.isValid() || key.isNull())
        throw std::invalid_argument("Could not convert variant of type (Null) into type (Double)");
    return key.toDouble();
}

double TF_ProcessarContabilizacao::origin() const
{
    // The origin is read from `Q_Origem`'s current row.
    return Q_Origem->fieldByName(u"ORIGEM"_s).asFloat();
}

QDate TF_ProcessarContabilizacao::periodStart() const
{
    return EditDataInicial->date();
}

QDate TF_ProcessarContabilizacao::periodEnd() const
{
    return EditDataFinal->date();
}

}  // namespace norva::posting
