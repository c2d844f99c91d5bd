#include "posting/ForecastText.h"

#include <QLocale>
#include <cmath>

#include "data/ValueText.h"

namespace norva::posting {

using namespace Qt::StringLiterals;

const QList<ForecastColumn>& forecastColumns()
{
    static const QList<ForecastColumn> columns{
        {u"Classificação"_s, u"Classificação da conta contábil"_s},
        {u"Descrição"_s, u"Descrição da conta contábil"_s},
        {u"Débito"_s, u"Soma das partidas a débito da conta no período"_s},
        {u"Crédito"_s, u"Soma das partidas a crédito da conta no período"_s},
        {u"Saldo"_s, u"Débito menos crédito da conta no período; no total, zero quando débitos e créditos fecham"_s},
        {u"Lançamentos"_s,
         u"Lançamentos com partida na conta. Cada lançamento movimenta ao menos duas contas e aparece em cada "
         u"uma delas: o total desta coluna conta-o uma vez por conta"_s},
    };
    return columns;
}

namespace {

// A count, its digits grouped as the workstation groups them.
QString countText(double count)
{
    return QLocale().toString(qlonglong(std::llround(count)));
}

}  // namespace

QStringList amountTexts(double debit, double credit, double entries)
{
    return {data::numberText(debit, 2), data::numberText(credit, 2), data::numberText(debit - credit, 2),
            countText(entries)};
}

QString entriesCount(const PostingTotals& totals)
{
    return u"%1 %2 no valor total de %3."_s.arg(countText(totals.entries),
                                                totals.entries == 1 ? u"lançamento"_s : u"lançamentos"_s,
                                                data::numberText(totals.value, 2));
}

QString entriesNote()
{
    return u"Cada lançamento é contado aqui uma vez, embora apareça na coluna Lançamentos de cada conta que "
           u"movimenta."_s;
}

QVariant ForecastRows::value(const QString& field) const
{
    if (position_ < 0 || position_ >= totals_.accounts.size())
        return {};
    const AccountPosting& account = totals_.accounts.at(position_);
    const QString name = field.toUpper();
    if (name == u"CLASSIFICACAO"_s)
        return account.classification;
    if (name == u"DESCRICAO"_s)
        return account.description;
    const QStringList amounts = amountTexts(account.debit, account.credit, account.entries);
    const QStringList fields{u"DEBITO"_s, u"CREDITO"_s, u"SALDO"_s, u"LANCAMENTOS"_s};
    const qsizetype at = fields.indexOf(name);
    return at < 0 ? QVariant() : QVariant(amounts.at(at));
}

}  // namespace norva::posting
