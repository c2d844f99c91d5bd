#include "AccountStructure.h"

#include <QHash>
#include <QStringList>
#include <optional>

#include "ApplicationErrors.h"
#include "Arguments.h"
#include "ClassificationMask.h"
#include "norva/engine/Connection.h"
#include "norva/engine/Errors.h"
#include "norva/engine/Statement.h"

namespace norva::suite::structure {

using namespace Qt::StringLiterals;

namespace {

struct Account {
    qint64 code = 0;
    QString classification;
    QString name;
    bool analytic = false;
    bool active = false;
    bool valid = false;
    std::optional<qint64> parentCode;
};

class Chart {
public:
    Chart(engine::Connection& connection, qint64 company)
    {
        engine::Statement accounts(connection.shared_from_this(),
                                   u"SELECT CODIGO_CONTA_CONTABIL, CLASSIFICACAO, DESCRICAO, TIPO, ATIVA, "
                                   u"ESTRUTURA_VALIDA, CODIGO_CONTA_SUPERIOR FROM NORVA_FIS.CONTA_CONTABIL "
                                   u"WHERE CODIGO_EMPRESA = :e ORDER BY CLASSIFICACAO"_s);
        accounts.bind(u"e"_s, company);
        accounts.execute();
        while (accounts.next()) {
            Account account{accounts.value(0).toLongLong(), accounts.value(1).toString(),
                            accounts.value(2).toString(),   accounts.value(3).toString() == u"A",
                            accounts.value(4).toInt() == 1, accounts.value(5).toInt() == 1,
                            std::nullopt};
            if (!accounts.isNull(6))
                account.parentCode = accounts.value(6).toLongLong();
            byClassification_.insert(account.classification, accounts_.size());
            accounts_.append(account);
        }
    }

    const QList<Account>& accounts() const { return accounts_; }

    const Account* find(const QString& classification) const
    {
        const auto it = byClassification_.constFind(classification);
        return it == byClassification_.cend() ? nullptr : &accounts_[*it];
    }

    // What is wrong with an account's place in the chart; empty when valid.
    QStringList problems(const Account& account, const ClassificationMask& mask) const
    {
        QStringList found;
        if (!mask.accepts(account.classification))
            found << u"a classificação não segue a máscara %1"_s.arg(mask.text());
        const QString parent = parentClassification(account.classification);
        if (parent.isEmpty()) {
            if (account.parentCode)
                found << u"uma conta de primeiro nível não tem conta superior"_s;
            return found;
        }
        const Account* above = find(parent);
        if (!above) {
            found << u"a conta superior %1 não está cadastrada"_s.arg(parent);
            return found;
        }
        if (above->analytic)
            found << u"a conta superior %1 é analítica"_s.arg(parent);
        if (account.parentCode != above->code)
            found << u"a conta superior informada não é a %1"_s.arg(parent);
        return found;
    }

private:
    QList<Account> accounts_;
    QHash<QString, qsizetype> byClassification_;
};

qint64 companyArgument(const QVariantList& arguments)
{
    const std::optional<double> company = arguments::number(arguments, 0);
    if (!company || *company <= 0)
        engine::raiseApplicationError(applicationError::InvalidArgument, u"Informe a empresa."_s);
    return qint64(*company);
}

ClassificationMask maskOf(engine::Connection& connection, qint64 company)
{
    const QVariant mask = connection.queryValue(
        u"SELECT MASCARA_PLANO_CONTAS FROM NORVA.CONFIG_NORVA_EMPRESA WHERE CODIGO_EMPRESA = :e"_s,
        {{u"e"_s, company}});
    if (mask.isNull())
        engine::raiseApplicationError(applicationError::MissingConfiguration,
                                      u"A empresa %1 não tem máscara do plano de contas configurada."_s.arg(company));
    return ClassificationMask(mask.toString());
}

}  // namespace

QVariant revalidate(engine::Connection& connection, const QVariantList& arguments)
{
    const qint64 company = companyArgument(arguments);
    const QString root = arguments::text(arguments, 1).trimmed();
    if (root.isEmpty())
        engine::raiseApplicationError(applicationError::InvalidArgument, u"Informe a classificação raiz."_s);
    const ClassificationMask mask = maskOf(connection, company);
    const Chart chart(connection, company);

    engine::Statement flag(connection.shared_from_this(),
                           u"UPDATE NORVA_FIS.CONTA_CONTABIL SET ESTRUTURA_VALIDA = :valida "
                           u"WHERE CODIGO_EMPRESA = :e AND CODIGO_CONTA_CONTABIL = :conta"_s);
    engine::Statement record(connection.shared_from_this(),
                             u"INSERT INTO NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO "
                             u"(CODIGO_EMPRESA, CHAVE, ESPECIE, DOCUMENTO, DATA, DESCRICAO_ERRO, "
                             u"ID_INTEGRACAO_CONTABIL) VALUES (:e, :conta, 'PLANO DE CONTAS', :classificacao, "
                             u"TRUNC(SYSDATE), :descricao, NULL)"_s);
    const QString below = root + u'.';
    for (const Account& account : chart.accounts()) {
        if (account.classification != root && !account.classification.startsWith(below))
            continue;
        const QStringList problems = chart.problems(account, mask);
        const bool valid = problems.isEmpty();
        if (valid != account.valid) {
            flag.bind(u"valida"_s, valid ? 1 : 0);
            flag.bind(u"e"_s, company);
            flag.bind(u"conta"_s, account.code);
            flag.execute();
        }
        // An inactive account takes no postings, so its structure keeps no
        // run from going on.
        if (!valid && account.active) {
            record.bind(u"e"_s, company);
            record.bind(u"conta"_s, account.code);
            record.bind(u"classificacao"_s, account.classification);
            record.bind(u"descricao"_s, u"Conta %1 - %2 com estrutura inválida: %3."_s.arg(
                                            account.classification, account.name, problems.join(u"; "_s)));
            record.execute();
        }
    }
    return {};
}

}  // namespace norva::suite::structure
