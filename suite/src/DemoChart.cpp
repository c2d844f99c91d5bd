#include "DemoChart.h"

#include "ClassificationMask.h"
#include "norva/engine/Connection.h"
#include "norva/engine/Statement.h"

namespace norva::suite::demo {

using namespace Qt::StringLiterals;

namespace {

struct Account {
    const char16_t* classification;
    const char16_t* description;
    char16_t type;  // A analytic, S synthetic
};

// Account codes are positions in this list, counted from 1; parents come
// before their children.
const Account common[] = {
    {u"1", u"ATIVO", u'S'},
    {u"1.1", u"ATIVO CIRCULANTE", u'S'},
    {u"1.1.01", u"DISPONÍVEL", u'S'},
    {u"1.1.01.001", u"CAIXA", u'A'},
    {u"1.1.01.002", u"BANCOS CONTA MOVIMENTO", u'A'},
    {u"1.1.01.003", u"APLICAÇÕES FINANCEIRAS", u'A'},
    {u"1.1.01.009", u"CAIXA FILIAL DESATIVADA", u'A'},
    {u"1.1.02", u"CLIENTES", u'S'},
    {u"1.1.02.001", u"DUPLICATAS A RECEBER", u'A'},
    {u"1.1.02.002", u"CARTÕES A RECEBER", u'A'},
    {u"1.1.03", u"ESTOQUES", u'S'},
    {u"1.1.03.001", u"MATÉRIAS-PRIMAS", u'A'},
    {u"1.1.03.002", u"PRODUTOS ACABADOS", u'A'},
    {u"1.1.03.003", u"MERCADORIAS PARA REVENDA", u'A'},
    {u"1.1.04", u"TRIBUTOS A RECUPERAR", u'S'},
    {u"1.1.04.001", u"ICMS A RECUPERAR", u'A'},
    {u"1.1.04.002", u"PIS A RECUPERAR", u'A'},
    {u"1.1.04.003", u"COFINS A RECUPERAR", u'A'},
    {u"1.2", u"ATIVO NÃO CIRCULANTE", u'S'},
    {u"1.2.01", u"IMOBILIZADO", u'S'},
    {u"1.2.01.001", u"MÁQUINAS E EQUIPAMENTOS", u'A'},
    {u"1.2.01.002", u"VEÍCULOS", u'A'},
    {u"1.2.01.003", u"(-) DEPRECIAÇÃO ACUMULADA", u'A'},
    {u"2", u"PASSIVO", u'S'},
    {u"2.1", u"PASSIVO CIRCULANTE", u'S'},
    {u"2.1.01", u"FORNECEDORES", u'S'},
    {u"2.1.01.001", u"FORNECEDORES NACIONAIS", u'A'},
    {u"2.1.02", u"OBRIGAÇÕES TRABALHISTAS", u'S'},
    {u"2.1.02.001", u"SALÁRIOS A PAGAR", u'A'},
    {u"2.1.02.002", u"INSS A RECOLHER", u'A'},
    {u"2.1.02.003", u"FGTS A RECOLHER", u'A'},
    {u"2.1.03", u"OBRIGAÇÕES TRIBUTÁRIAS", u'S'},
    {u"2.1.03.001", u"ICMS A RECOLHER", u'A'},
    {u"2.1.03.002", u"PIS A RECOLHER", u'A'},
    {u"2.1.03.003", u"COFINS A RECOLHER", u'A'},
    {u"2.2", u"PASSIVO NÃO CIRCULANTE", u'S'},
    {u"2.2.01", u"EMPRÉSTIMOS E FINANCIAMENTOS", u'S'},
    {u"2.2.01.001", u"FINANCIAMENTOS BANCÁRIOS", u'A'},
    {u"2.3", u"PATRIMÔNIO LÍQUIDO", u'S'},
    {u"2.3.01", u"CAPITAL SOCIAL", u'S'},
    {u"2.3.01.001", u"CAPITAL SUBSCRITO", u'A'},
    {u"2.3.02", u"LUCROS OU PREJUÍZOS ACUMULADOS", u'S'},
    {u"2.3.02.001", u"LUCROS ACUMULADOS", u'A'},
    {u"2.3.02.002", u"RESULTADO DO EXERCÍCIO", u'A'},
    {u"3", u"RECEITAS", u'S'},
    {u"3.1", u"RECEITA OPERACIONAL", u'S'},
    {u"3.1.01", u"RECEITA BRUTA", u'S'},
    {u"3.1.01.001", u"VENDA DE PRODUTOS", u'A'},
    {u"3.1.01.002", u"VENDA DE MERCADORIAS", u'A'},
    {u"3.1.01.003", u"PRESTAÇÃO DE SERVIÇOS", u'A'},
    {u"3.1.02", u"DEDUÇÕES DA RECEITA", u'S'},
    {u"3.1.02.001", u"ICMS SOBRE VENDAS", u'A'},
    {u"3.1.02.002", u"DEVOLUÇÕES DE VENDAS", u'A'},
    {u"3.2", u"RECEITAS FINANCEIRAS", u'S'},
    {u"3.2.01", u"RENDIMENTOS FINANCEIROS", u'S'},
    {u"3.2.01.001", u"JUROS RECEBIDOS", u'A'},
    {u"4", u"CUSTOS E DESPESAS", u'S'},
    {u"4.1", u"CUSTOS", u'S'},
    {u"4.1.01", u"CUSTO DAS VENDAS", u'S'},
    {u"4.1.01.001", u"CUSTO DOS PRODUTOS VENDIDOS", u'A'},
    {u"4.1.01.002", u"CUSTO DAS MERCADORIAS VENDIDAS", u'A'},
    {u"4.1.02", u"CUSTOS DE PRODUÇÃO", u'S'},
    {u"4.1.02.001", u"MÃO DE OBRA DIRETA", u'A'},
    {u"4.1.02.002", u"GASTOS GERAIS DE FABRICAÇÃO", u'A'},
    {u"4.2", u"DESPESAS OPERACIONAIS", u'S'},
    {u"4.2.01", u"DESPESAS ADMINISTRATIVAS", u'S'},
    {u"4.2.01.001", u"SALÁRIOS E ORDENADOS", u'A'},
    {u"4.2.01.002", u"ENCARGOS SOCIAIS", u'A'},
    {u"4.2.01.003", u"ALUGUÉIS", u'A'},
    {u"4.2.01.004", u"ENERGIA ELÉTRICA", u'A'},
    {u"4.2.01.005", u"DEPRECIAÇÃO", u'A'},
    {u"4.2.02", u"DESPESAS FINANCEIRAS", u'S'},
    {u"4.2.02.001", u"JUROS PAGOS", u'A'},
    {u"4.2.02.002", u"TARIFAS BANCÁRIAS", u'A'},
};

const QString inactive = u"1.1.01.009"_s;
const QString synthetic = u"1.1.01"_s;

// Accounts that only some companies have, flagged as of invalid structure.
// Company 1's are sound and only wait for a revalidation; company 5's stay
// invalid (a code that breaks the mask, missing or analytic accounts above,
// a level too many), one of them inactive.
struct Flagged {
    qint64 company;
    qint64 code;
    const char16_t* classification;
    const char16_t* description;
    char16_t type;
    bool active;
};

const Flagged flagged[] = {
    {1, 901, u"1.1.01.004", u"CAIXA MOEDA ESTRANGEIRA", u'A', true},
    {1, 902, u"4.2.01.006", u"MATERIAL DE ESCRITÓRIO", u'A', true},
    {5, 901, u"1.1.5.001", u"ADIANTAMENTOS A FORNECEDORES", u'A', true},
    {5, 902, u"1.1.01.001.01", u"CAIXA PEQUENO", u'A', true},
    {5, 903, u"4.2.03.001", u"DESPESAS COM VIAGENS", u'A', true},
    {5, 904, u"4.2.03.002", u"HOSPEDAGEM", u'A', true},
    {5, 905, u"5.1", u"CONTAS DE COMPENSAÇÃO", u'S', true},
    {5, 906, u"2.1.9.001", u"PROVISÕES ANTIGAS", u'A', false},
};

const QHash<QString, qint64>& codes()
{
    static const QHash<QString, qint64> byClassification = [] {
        QHash<QString, qint64> map;
        qint64 code = 0;
        for (const Account& account : common)
            map.insert(QString::fromUtf16(account.classification), ++code);
        return map;
    }();
    return byClassification;
}

}  // namespace

const QString DemoChart::mask = u"9.9.99.999"_s;

qint64 DemoChart::code(const QString& classification)
{
    return codes().value(classification);
}

qint64 DemoChart::inactiveAccount()
{
    return code(inactive);
}

qint64 DemoChart::syntheticAccount()
{
    return code(synthetic);
}

bool DemoChart::hasInvalidStructure(qint64 company)
{
    return invalidStructureAccount(company) != 0;
}

qint64 DemoChart::invalidStructureAccount(qint64 company)
{
    for (const Flagged& account : flagged) {
        if (account.company == company && account.active && account.type == u'A')
            return account.code;
    }
    return 0;
}

void DemoChart::insert(engine::Connection& connection, qint64 company)
{
    engine::Statement insert(connection.shared_from_this(),
                             u"INSERT INTO NORVA_FIS.CONTA_CONTABIL (CODIGO_EMPRESA, CODIGO_CONTA_CONTABIL, "
                             u"CLASSIFICACAO, DESCRICAO, TIPO, CODIGO_CONTA_SUPERIOR, ESTRUTURA_VALIDA, ATIVA) "
                             u"VALUES (:empresa, :conta, :classificacao, :descricao, :tipo, :superior, :valida, "
                             u":ativa)"_s);
    QHash<QString, qint64> inserted;
    auto add = [&](qint64 code, const QString& classification, const char16_t* description, char16_t type,
                   bool valid, bool active) {
        insert.bind(u"empresa"_s, company);
        insert.bind(u"conta"_s, code);
        insert.bind(u"classificacao"_s, classification);
        insert.bind(u"descricao"_s, QString::fromUtf16(description));
        insert.bind(u"tipo"_s, QString(QChar(type)));
        const auto parent = inserted.constFind(parentClassification(classification));
        insert.bind(u"superior"_s, parent == inserted.cend() ? QVariant() : QVariant(*parent));
        insert.bind(u"valida"_s, valid ? 1 : 0);
        insert.bind(u"ativa"_s, active ? 1 : 0);
        insert.execute();
        inserted.insert(classification, code);
    };
    for (const Account& account : common) {
        const QString classification = QString::fromUtf16(account.classification);
        add(code(classification), classification, account.description, account.type, true,
            classification != inactive);
    }
    for (const Flagged& account : flagged) {
        if (account.company == company)
            add(account.code, QString::fromUtf16(account.classification), account.description, account.type, false,
                account.active);
    }
}

}  // namespace norva::suite::demo
