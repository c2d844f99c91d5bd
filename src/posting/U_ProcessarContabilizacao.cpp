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
#include "host/LibraryApplication.h"
#include "posting/U_ProcessarContabilizacaoInconsistencia.h"
#include "posting/U_ValidacaoEstruturaPlanoContas.h"

namespace norva::posting {

QPointer<TF_ProcessarContabilizacao> F_ProcessarContabilizacao;

namespace {

using namespace Qt::StringLiterals;
using host::guarded;

// The system colours of the branch selector: clWindow while it can be
// chosen, clInactiveBorder while it is fixed.
const QColor clInactiveBorder(212, 208, 200);

QColor clWindow()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Base);
}

void paint(QWidget& control, const QColor& color)
{
    QPalette palette = control.palette();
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

const QStringList empresaSql{
    u"SELECT /*6033*/ * FROM("_s,
    u"SELECT CODIGO_EMPRESA,"_s,
    u"RAZAO_SOCIAL,"_s,
    u"to_char(CODIGO_EMPRESA,'00') || '-' || RAZAO_SOCIAL EMPRESA,"_s,
    u"CGC,"_s,
    u"INSCRICAO_ESTADUAL"_s,
    u"FROM NORVA_FIS.EMPRESA"_s,
    u"WHERE CODIGO_EMPRESA NOT IN ("_s,
    u"SELECT CODIGO_EMPRESA_FILIAL FROM NORVA_FIS.FILIAL WHERE CODIGO_EMPRESA <> CODIGO_EMPRESA_FILIAL AND COLIGADA = 0)"_s,
    u"ORDER BY RAZAO_SOCIAL"_s,
    u")"_s,
    u"WHERE CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM NORVA.EMPRESAS_PERMITIDAS)"_s,
};

const QStringList filialSql{
    u"SELECT /*6033*/ * FROM ("_s,
    u"SELECT (F.ID_FILIAL + 1) ID_FILIAL,"_s,
    u"F.CODIGO_EMPRESA,"_s,
    u"F.CODIGO_EMPRESA_FILIAL,"_s,
    u"F.CODIGO_FILIAL,"_s,
    u"'('||TO_CHAR(F.CODIGO_FILIAL,'09')||') '||E.RAZAO_SOCIAL RAZAO_SOCIAL,"_s,
    u"0 ordenar"_s,
    u"FROM NORVA_FIS.FILIAL F,"_s,
    u"NORVA_FIS.EMPRESA E"_s,
    u"WHERE (F.CODIGO_EMPRESA_FILIAL = E.CODIGO_EMPRESA)"_s,
    u"AND (F.CODIGO_EMPRESA_FILIAL = DECODE(:CODIGO_EMPRESA,0,F.CODIGO_EMPRESA,:CODIGO_EMPRESA))"_s,
    u"AND F.CODIGO_EMPRESA_FILIAL IN (SELECT CODIGO_EMPRESA FROM NORVA.EMPRESAS_PERMITIDAS)"_s,
    u"AND COLIGADA = 1"_s,
    u"union all"_s,
    u"SELECT (F.ID_FILIAL + 1) ID_FILIAL,"_s,
    u"F.CODIGO_EMPRESA,"_s,
    u"F.CODIGO_EMPRESA_FILIAL,"_s,
    u"F.CODIGO_FILIAL,"_s,
    u"'('||TO_CHAR(F.CODIGO_FILIAL,'09')||') '||E.RAZAO_SOCIAL RAZAO_SOCIAL,"_s,
    u"1 ordenar"_s,
    u"FROM NORVA_FIS.FILIAL F,"_s,
    u"NORVA_FIS.EMPRESA E"_s,
    u"WHERE (F.CODIGO_EMPRESA_FILIAL = E.CODIGO_EMPRESA)"_s,
    u"AND (F.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA,0,F.CODIGO_EMPRESA,:CODIGO_EMPRESA))"_s,
    u"AND F.CODIGO_EMPRESA_FILIAL IN (SELECT CODIGO_EMPRESA FROM NORVA.EMPRESAS_PERMITIDAS)"_s,
    u"AND COLIGADA = 0"_s,
    u"UNION ALL"_s,
    u"SELECT (1),(1),(1),(1), '<Matriz>', 1 FROM DUAL"_s,
    u"UNION ALL"_s,
    u"SELECT (0),(0),(0),(0), '<Todas>', 1 FROM DUAL"_s,
    u")"_s,
    u"ORDER BY ordenar,RAZAO_SOCIAL"_s,
};

const QStringList origemSql{
    u"select /*6033*/ * from("_s,
    u"select '(' || to_char(id_origem,'00') ||')' || ' ' || descricao descricao,"_s,
    u"id_origem origem"_s,
    u"from norva_fis.origem"_s,
    u"where id_origem not in (0,9,15,99)"_s,
    u"union ALL"_s,
    u"select '(' || to_char(id_origem,'00') ||')' || ' ' || descricao descricao,"_s,
    u"id_origem origem"_s,
    u"from norva_fis.origem,"_s,
    u"norva.config_norva c"_s,
    u"where id_origem in (15)"_s,
    u"AND nvl(c.utiliza_ctb_custo,0) = 1"_s,
    u"UNION ALL"_s,
    u"select '<Todas>' descricao,"_s,
    u"0 origem"_s,
    u"from dual"_s,
    u")order by origem"_s,
};

const QStringList preselecaoSql{
    u"SELECT CODIGO_EMPRESA FROM ("_s,
    u"SELECT CODIGO_EMPRESA"_s,
    u"FROM NORVA_FIS.FILIAL"_s,
    u"WHERE CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA"_s,
    u"AND COLIGADA = 0"_s,
    u"UNION ALL"_s,
    u"SELECT CODIGO_EMPRESA"_s,
    u"FROM NORVA_FIS.EMPRESA"_s,
    u"WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"_s,
    u") WHERE ROWNUM = 1"_s,
};

const QStringList filialColigadaSql{
    u"select /*6033*/ 1 from norva_fis.filial"_s,
    u"where codigo_empresa_filial = :codigo_empresa"_s,
    u"and coligada = 1"_s,
};


// The statements of the processing run.
const QStringList estruturaInvalidaSql{
    u"select count(t.estrutura_valida)qtde"_s,
    u"from norva_fis.conta_contabil t"_s,
    u"where t.estrutura_valida = 0"_s,
    u"and t.ativa            = 1"_s,
    u"and t.codigo_empresa   = :codigo_empresa"_s,
};

const QStringList contagemInconsistenciasSql{
    u"select count(i.codigo_empresa)qtde"_s,
    u"from norva_fis.inconsistencia_contabilizacao i"_s,
};

const QStringList limpaInconsistenciasSql{
    u"BEGIN"_s,
    u"DELETE FROM norva_fis.inconsistencia_contabilizacao;"_s,
    u"END;"_s,
};

const QStringList limpaInconsistenciasEncerramentoSql{
    u"Begin"_s,
    u"Delete From norva_fis.inconsistencia_contabilizacao;"_s,
    u"End;"_s,
};

const QStringList encerramentoSql{
    u"select distinct tmp.id_configuracao_exercicio"_s,
    u",  tmp.identificador"_s,
    u",  tmp.data_inicio"_s,
    u",  tmp.data_final"_s,
    u",  tmp.situacao"_s,
    u",  tmp.codigo_empresa"_s,
    u"from(select c.id_configuracao_exercicio"_s,
    u",  c.identificador"_s,
    u",  c.data_inicio"_s,
    u",  c.data_final"_s,
    u",  c.situacao"_s,
    u",  c.codigo_empresa"_s,
    u"from norva_fis.configuracao_exercicio c"_s,
    u",   norva_fis.encerramento_exercicio e"_s,
    u"where e.data_cancelamento         is null"_s,
    u"and e.data_base                 between :data_inicial  and :data_final"_s,
    u"and e.id_configuracao_exercicio = c.id_configuracao_exercicio"_s,
    u"and c.codigo_empresa            = :codigo_empresa"_s,
    u"union all"_s,
    u"select c.id_configuracao_exercicio"_s,
    u",  c.identificador"_s,
    u",  c.data_inicio"_s,
    u",  c.data_final"_s,
    u",  c.situacao"_s,
    u",  c.codigo_empresa"_s,
    u"from norva_fis.configuracao_exercicio c"_s,
    u"where exists(select 1"_s,
    u"from norva_fis.encerramento_exercicio e"_s,
    u"where e.data_cancelamento         is null"_s,
    u"and e.data_base    between c.data_inicio and c.data_final"_s,
    u"and e.id_configuracao_exercicio = c.id_configuracao_exercicio"_s,
    u")"_s,
    u"and :data_inicial <= c.data_final"_s,
    u"and :data_final   >= c.data_inicio"_s,
    u"and c.codigo_empresa            = :codigo_empresa"_s,
    u")tmp"_s,
};

const QStringList registraEncerramentoSql{
    u"BEGIN"_s,
    u"insert into norva_fis.inconsistencia_contabilizacao(codigo_empresa,"_s,
    u"chave,"_s,
    u"especie,"_s,
    u"documento,"_s,
    u"data,"_s,
    u"descricao_erro,"_s,
    u"id_integracao_contabil"_s,
    u")"_s,
    u"values(:p_codigo_empresa"_s,
    u",  null--v_chave"_s,
    u",  null--v_especie"_s,
    u",  :p_documento"_s,
    u",  trunc(sysdate)"_s,
    u",  :p_descricao_erro"_s,
    u",  null--v_id_integracao_contabil"_s,
    u");"_s,
    u"END;"_s,
};

const QString descricaoEncerramento =
    u"Existe um processamento de encerramento do exercício nessa data que impede de processar a contabilidade. "
    u"E necessário cancela-lo para prosseguir com a operação."_s;

const QStringList contabilizacaoSql{
    u"BEGIN"_s,
    u"norva_fis.pkg_contabilizacao.gera_contabilizacao(:codigo_empresa, :id_filial, :data_inicial, :data_final, :id_origem);"_s,
    u"commit;"_s,
    u"END;"_s,
};

const QStringList simulacaoSql{
    u"BEGIN"_s,
    u"norva_fis.pkg_contabilizacao.gera_contabilizacao(:codigo_empresa, :id_filial, :data_inicial, :data_final, :id_origem);"_s,
    u"END;"_s,
};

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

// The transaction of the Inconsistências action: started unless one is
// active, and whatever is active rolled back at the end, also after a failure.
class RolledBackTransaction {
public:
    RolledBackTransaction() : connection_(data::Database::find(u"Data_Base"_s)->connection())
    {
        connection_.transaction();  // refused while one is active: that one is used
    }
    ~RolledBackTransaction() { connection_.rollback(); }
    RolledBackTransaction(const RolledBackTransaction&) = delete;
    RolledBackTransaction& operator=(const RolledBackTransaction&) = delete;

private:
    QSqlDatabase connection_;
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
    DBLookupComboBox3->setKeyValue(0);
    EditDataInicial->setDate(QDate::currentDate());
    EditDataFinal->setDate(QDate::currentDate());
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
        query.setFloat(u"CODIGO_EMPRESA"_s, data::GetEmpresaAtual().toDouble());
        query.open();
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
    const std::optional<double> company =
        DBLookupComboBox1->shownRow() >= 0 ? std::optional(companyCode()) : std::nullopt;
    if (company == branchesLoadedFor_ && (company || !Q_Filial->isActive()))
        return;
    branchesLoadedFor_.reset();
    Q_Filial->close();
    if (!company)
        return;
    Q_Filial->setFloat(u"CODIGO_EMPRESA"_s, *company);
    Q_Filial->open();
    Q_Filial->first();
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

void TF_ProcessarContabilizacao::bindRun(data::Query& query) const
{
    query.setFloat(u"codigo_empresa"_s, companyCode());
    query.setFloat(u"id_filial"_s, branch());
    query.setDate(u"data_inicial"_s, periodStart());
    query.setDateTime(u"data_final"_s, periodEnd().startOfDay());
    query.setFloat(u"id_origem"_s, origin());
}

void TF_ProcessarContabilizacao::prepareReview(TF_ProcessarContabilizacaoInconsistencia& review) const
{
    review.Q_Inconsistencia.close();
    review.Q_Inconsistencia.open();
    const QString& format = host::LibraryApplication::instance()->shortDateFormat();
    review.sEmpresaContabil = companyText();
    review.sPeriodoContabil = periodStart().toString(format) + u" a "_s + periodEnd().toString(format);
}

void TF_ProcessarContabilizacao::offerReview()
{
    auto* review = host::LibraryApplication::instance()->createForm(F_ProcessarContabilizacaoInconsistencia);
    DeferredRelease release(review);
    prepareReview(*review);
    if (!review->Q_Inconsistencia.isEmpty() && askYes(visualizarInconsistencias))
        forms::userInterface().showModal(*review);
}

void TF_ProcessarContabilizacao::leaveInput()
{
    QWidget* focused = QApplication::focusWidget();
    if (focused && isAncestorOf(focused))
        focused->clearFocus();
}

void TF_ProcessarContabilizacao::b_processarClick()
{
    leaveInput();
    // Without a company shown the pre-checks would run, and commit, for a
    // company the user never picked.
    requireTypedDates();
    requireCompanyAndBranch();
    if (!periodStart().isValid() || !periodEnd().isValid()) {
        showError(periodoInvalido);
        EditDataInicial->setFocus();
        throw SilentAbort();
    }
    if (periodEnd() < periodStart()) {
        showError(periodoInvertido);
        EditDataInicial->setFocus();
        throw SilentAbort();
    }
    V_EstruturaPlanoContaValida = 0;
    if (ExisteContaEstruturaInvalida(companyCode())) {
        validateStructure();
        V_EstruturaPlanoContaValida = countInconsistencies();
        if (V_EstruturaPlanoContaValida > 0) {
            offerReview();
            throw SilentAbort();
        }
    }
    V_EstruturaPlanoContaValida = 0;
    if (ExisteEncerramentoExercicio()) {
        V_EstruturaPlanoContaValida = 1;
        offerReview();
        throw SilentAbort();
    }
    if (!askYes(confirmaProcessamento))
        return;
    {
        data::Query clear;
        clear.setSql(limpaInconsistenciasSql);
        clear.execute();
    }
    {
        data::Query run;
        run.setSql(contabilizacaoSql);
        bindRun(run);
        run.execute();
    }
    offerReview();
    forms::userInterface().message(processamentoConcluido, forms::MessageIcon::Information, forms::MessageButtons::Ok);
    V_EstruturaPlanoContaValida = 0;
}

void TF_ProcessarContabilizacao::validateStructure()
{
    auto* validation = host::LibraryApplication::instance()->createForm(F_ValidacaoEstruturaPlanoContas);
    DeferredRelease release(validation);
    forms::userInterface().showModal(*validation);
}

double TF_ProcessarContabilizacao::countInconsistencies() const
{
    data::Query count;
    count.setSql(contagemInconsistenciasSql);
    count.open();
    return count.fieldByName(u"qtde"_s).asFloat();
}

bool TF_ProcessarContabilizacao::ExisteContaEstruturaInvalida(double codigoEmpresa) const
{
    data::Query query;
    query.setSql(estruturaInvalidaSql);
    query.setFloat(u"CODIGO_EMPRESA"_s, codigoEmpresa);
    query.open();
    return !query.eof() && query.fieldByName(u"QTDE"_s).asFloat() > 0;
}

bool TF_ProcessarContabilizacao::ExisteEncerramentoExercicio()
{
    Q_Encerramento.close();
    Q_Encerramento.setSql(limpaInconsistenciasEncerramentoSql);
    try {
        Q_Encerramento.execute();
    } catch (const data::DatabaseError&) {
        // the check goes on without clearing
    }
    Q_Encerramento.setSql(encerramentoSql);
    Q_Encerramento.setFloat(u"CODIGO_EMPRESA"_s, companyCode());
    Q_Encerramento.setDate(u"data_inicial"_s, periodStart());
    Q_Encerramento.setDateTime(u"data_final"_s, periodEnd().startOfDay());
    Q_Encerramento.open();
    if (Q_Encerramento.eof()) {
        Q_Encerramento.close();
        return false;
    }
    const QString identificador = Q_Encerramento.fieldByName(u"identificador"_s).asString();
    Q_Encerramento.close();
    Q_Encerramento.setSql(registraEncerramentoSql);
    Q_Encerramento.setFloat(u"P_CODIGO_EMPRESA"_s, companyCode());
    Q_Encerramento.setString(u"P_DOCUMENTO"_s, identificador);
    Q_Encerramento.setString(u"P_DESCRICAO_ERRO"_s, descricaoEncerramento);
    try {
        Q_Encerramento.execute();
    } catch (const data::DatabaseError&) {
        // the closing still stops the run
    }
    return true;
}

void TF_ProcessarContabilizacao::requireCompanyAndBranch()
{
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
    auto* review = host::LibraryApplication::instance()->createForm(F_ProcessarContabilizacaoInconsistencia);
    DeferredRelease release(review);
    RolledBackTransaction transaction;
    if (V_EstruturaPlanoContaValida == 0) {
        {
            data::Query clear;
            clear.setSql(limpaInconsistenciasSql);
            clear.execute();
        }
        data::Query run;
        run.setSql(simulacaoSql);
        bindRun(run);
        run.execute();
    }
    prepareReview(*review);
    forms::userInterface().showModal(*review);
}

bool TF_ProcessarContabilizacao::ExisteFilialColigada(double codigoEmpresa) const
{
    data::Query query;
    query.setSql(filialColigadaSql);
    query.setFloat(u"codigo_empresa"_s, codigoEmpresa);
    query.open();
    return !query.eof();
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
    if (!key.isValid() || key.isNull())
        throw std::invalid_argument("Could not convert variant of type (Null) into type (Double)");
    return key.toDouble();
}

double TF_ProcessarContabilizacao::origin() const
{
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
