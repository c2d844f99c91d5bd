#include "posting/U_ProcessarContabilizacao.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>

#include "data/Norva.h"
#include "data/Query.h"
#include "forms/DateEdit.h"
#include "forms/LookupComboBox.h"
#include "host/LibraryApplication.h"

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
    EditDataFinal = new forms::DateEdit(client);
    EditDataFinal->setObjectName(u"EditDataFinal"_s);
    Label3 = rightAlignedLabel(client, u"Label3"_s, u"Origem"_s);
    DBLookupComboBox3 = new forms::LookupComboBox(client);
    DBLookupComboBox3->setObjectName(u"DBLookupComboBox3"_s);
    DBLookupComboBox3->setListSource(Q_Origem, u"ORIGEM"_s, u"DESCRICAO"_s);
    layOutControls();

    const auto companyChange = guarded(this, [this] { DBLookupComboBox1CloseUp(); });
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
    DBLookupComboBox1->setKeyValue(found);
    DBLookupComboBox1CloseUp();
}

void TF_ProcessarContabilizacao::b_processarClick() {}

void TF_ProcessarContabilizacao::b_inconsitenciaClick() {}

void TF_ProcessarContabilizacao::DBLookupComboBox1CloseUp()
{
    Q_Filial->close();
    Q_Filial->setFloat(u"CODIGO_EMPRESA"_s, companyCode());
    Q_Filial->open();
    Q_Filial->first();
    if (ExisteFilialColigada(companyCode())) {
        DBLookupComboBox2->setEnabled(false);
        paint(*DBLookupComboBox2, clInactiveBorder);
        DBLookupComboBox2->setKeyValue(Q_Filial->fieldByName(u"ID_FILIAL"_s).value());
    } else {
        DBLookupComboBox2->setEnabled(true);
        paint(*DBLookupComboBox2, clWindow());
        DBLookupComboBox2->setKeyValue(0);
    }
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
    return DBLookupComboBox2->keyValue().toDouble();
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
