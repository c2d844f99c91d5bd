// Revalidation of a chart's structure, one root classification at a time.
#include "SuiteFixture.h"

using namespace norva;
using namespace norva::test;
using namespace Qt::StringLiterals;

namespace {

class AccountStructure : public SuiteTest {
protected:
    void SetUp() override
    {
        SuiteTest::SetUp();
        exec(u"INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Indústria São João Ltda')"_s);
        exec(u"INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Sem máscara')"_s);
        exec(u"INSERT INTO NORVA.CONFIG_NORVA_EMPRESA VALUES (1, 0, '9.9.99.999')"_s);
        // Flags as a careless import left them: some sound accounts flagged
        // invalid, some broken ones flagged valid.
        insertAccounts(1, {
            {1, u"1", u"S", {}, 1, 1},
            {2, u"1.1", u"S", 1, 1, 1},
            {3, u"1.1.01", u"S", 2, 1, 1},
            {4, u"1.1.01.001", u"A", 3, 0, 1},     // sound
            {5, u"1.1.01.002", u"A", 1, 1, 1},     // registered under the wrong account
            {6, u"1.1.01.001.01", u"A", 4, 0, 1},  // a level too many, under an analytic account
            {7, u"1.1.1.003", u"A", {}, 0, 1},     // breaks the mask, nothing above it
            {8, u"1.1.01.9", u"A", 3, 0, 0},       // breaks the mask, but inactive
            {9, u"2", u"S", {}, 1, 1},
            {10, u"2.1", u"S", 9, 1, 1},
            {11, u"2.1.01", u"S", 10, 1, 1},
            {12, u"2.1.01.001", u"A", 11, 0, 1},   // sound
            {13, u"2.1.02.001", u"A", {}, 1, 1},   // nothing above it
        });
    }

    QString revalidate(const QVariant& company, const QVariant& root)
    {
        return runBlock(u"Begin\r\nnorva_fis.pkg_conta_contabil.AtualizaEstruturaValida(:p_codigo_empresa\r\n"
                        u",:p_classificacao_raiz);\r\nCommit;\r\nEnd;"_s,
                        {{u"p_codigo_empresa"_s, company}, {u"p_classificacao_raiz"_s, root}});
    }

    QString flags()
    {
        return query(u"SELECT CLASSIFICACAO, ESTRUTURA_VALIDA FROM NORVA_FIS.CONTA_CONTABIL "
                     u"ORDER BY CODIGO_CONTA_CONTABIL"_s);
    }
};

const QString untouched = u"1|1;1.1|1;1.1.01|1;1.1.01.001|0;1.1.01.002|1;1.1.01.001.01|0;1.1.1.003|0;1.1.01.9|0;"
                          u"2|1;2.1|1;2.1.01|1;2.1.01.001|0;2.1.02.001|1"_s;

struct Root {
    const char* name;
    const char16_t* root;
    const char16_t* flags;
    const char16_t* inconsistencies;  // CHAVE|DOCUMENTO|DESCRICAO_ERRO rows
};

const Root roots[] = {
    {"a third level",
     u"1.1.01",
     u"1|1;1.1|1;1.1.01|1;1.1.01.001|1;1.1.01.002|0;1.1.01.001.01|0;1.1.1.003|0;1.1.01.9|0;"
     u"2|1;2.1|1;2.1.01|1;2.1.01.001|0;2.1.02.001|1",
     u"5|1.1.01.002|Conta 1.1.01.002 - CONTA 5 com estrutura inválida: a conta superior informada não é a 1.1.01.;"
     u"6|1.1.01.001.01|Conta 1.1.01.001.01 - CONTA 6 com estrutura inválida: a classificação não segue a máscara "
     u"9.9.99.999; a conta superior 1.1.01.001 é analítica."},
    {"a second level",
     u"1.1",
     u"1|1;1.1|1;1.1.01|1;1.1.01.001|1;1.1.01.002|0;1.1.01.001.01|0;1.1.1.003|0;1.1.01.9|0;"
     u"2|1;2.1|1;2.1.01|1;2.1.01.001|0;2.1.02.001|1",
     u"5|1.1.01.002|Conta 1.1.01.002 - CONTA 5 com estrutura inválida: a conta superior informada não é a 1.1.01.;"
     u"6|1.1.01.001.01|Conta 1.1.01.001.01 - CONTA 6 com estrutura inválida: a classificação não segue a máscara "
     u"9.9.99.999; a conta superior 1.1.01.001 é analítica.;"
     u"7|1.1.1.003|Conta 1.1.1.003 - CONTA 7 com estrutura inválida: a classificação não segue a máscara "
     u"9.9.99.999; a conta superior 1.1.1 não está cadastrada."},
    {"another branch of the chart",
     u"2",
     u"1|1;1.1|1;1.1.01|1;1.1.01.001|0;1.1.01.002|1;1.1.01.001.01|0;1.1.1.003|0;1.1.01.9|0;"
     u"2|1;2.1|1;2.1.01|1;2.1.01.001|1;2.1.02.001|0",
     u"13|2.1.02.001|Conta 2.1.02.001 - CONTA 13 com estrutura inválida: a conta superior 2.1.02 não está "
     u"cadastrada."},
    {"a prefix that is no root", u"1.1.0", nullptr, u""},
    {"a root without accounts", u"7", nullptr, u""},
};

class Revalidation : public AccountStructure, public ::testing::WithParamInterface<Root> {};

TEST_P(Revalidation, SetsTheFlagsUnderItsRootAndReportsWhatStaysInvalid)
{
    const Root& r = GetParam();
    ASSERT_EQ(revalidate(1.0, QString::fromUtf16(r.root)), QString());
    EXPECT_EQ(flags(), r.flags ? QString::fromUtf16(r.flags) : untouched);
    EXPECT_EQ(query(u"SELECT CHAVE, DOCUMENTO, DESCRICAO_ERRO FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO "
                    u"ORDER BY CHAVE"_s),
              QString::fromUtf16(r.inconsistencies));
    EXPECT_EQ(query(u"SELECT DISTINCT CODIGO_EMPRESA, ESPECIE, DATA, ID_INTEGRACAO_CONTABIL "
                    u"FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_s),
              QString::fromUtf16(r.inconsistencies).isEmpty()
                  ? QString()
                  : u"1|PLANO DE CONTAS|"_s + QDate::currentDate().toString(u"yyyy-MM-dd 00:00:00"_s) + u"|<null>"_s);
}

INSTANTIATE_TEST_SUITE_P(AccountStructure, Revalidation, ::testing::ValuesIn(roots),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(AccountStructure, RefusesACallItCannotServe)
{
    EXPECT_TRUE(revalidate(2.0, u"1"_s).startsWith(u"ORA-20003: A empresa 2 não tem máscara do plano de contas "
                                                   u"configurada."_s));
    EXPECT_TRUE(revalidate(1.0, QVariant()).startsWith(u"ORA-20001: Informe a classificação raiz."_s));
    exec(u"UPDATE NORVA.CONFIG_NORVA_EMPRESA SET MASCARA_PLANO_CONTAS = '9.X.99'"_s);
    EXPECT_TRUE(
        revalidate(1.0, u"1"_s).startsWith(u"ORA-20003: A máscara do plano de contas \"9.X.99\" é inválida."_s));
    EXPECT_EQ(flags(), untouched);
}

}  // namespace
