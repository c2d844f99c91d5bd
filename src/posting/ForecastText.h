#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "posting/PostingRun.h"
#include "report/Rows.h"

namespace norva::posting {

// What "Lançamentos previstos" shows, without any widget: its page, its
// report and its export read the same columns and texts from here.

struct ForecastColumn {
    QString heading;
    QString meaning;  // the heading's tooltip and the report's note
};

// Classification, description, debit, credit, balance and entries.
const QList<ForecastColumn>& forecastColumns();

// The sums of the columns over the accounts: the total row.
struct ForecastSums {
    double debit = 0;
    double credit = 0;
    double entries = 0;

    void add(const AccountPosting& account)
    {
        debit += account.debit;
        credit += account.credit;
        entries += account.entries;
    }
};

// The debit, credit, balance and entries columns of one row, in the
// workstation's notation: amounts to the cent, entries as a whole number.
QStringList amountTexts(double debit, double credit, double entries);

// The entries counted once and their total value ("228 lançamentos no valor
// total de 5.732.565,14."), and why the entries column adds up to more.
QString entriesCount(const PostingTotals& totals);
QString entriesNote();

// The rows of the page for a report: per account, then none; the total row is
// the report's summary. Fields CLASSIFICACAO, DESCRICAO, DEBITO, CREDITO,
// SALDO and LANCAMENTOS, the amounts as the page writes them.
class ForecastRows final : public report::Rows {
public:
    explicit ForecastRows(const PostingTotals& totals) : totals_(totals) {}

    bool next() override { return ++position_ < totals_.accounts.size(); }
    void rewind() override { position_ = -1; }
    QVariant value(const QString& field) const override;

private:
    const PostingTotals& totals_;
    qsizetype position_ = -1;
};

}  // namespace norva::posting
