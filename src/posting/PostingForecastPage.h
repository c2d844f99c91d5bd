#pragma once

#include <QLabel>
#include <QStandardItemModel>
#include <QWidget>

#include "posting/PostingRun.h"

class QTableView;

namespace norva::posting {

// "Lançamentos previstos": what a simulated run would post, per account, and
// a last row that adds up each column. The columns: classification,
// description, debit, credit, balance (debit less credit) and the entries
// with a line on the account. An entry moves two accounts at least, so the
// entries column adds up to more than there are entries: the line under the
// grid counts each entry once, with their total value, and says why the two
// differ. Amounts in the workstation's notation, to the cent.
class PostingForecastPage : public QWidget {
public:
    explicit PostingForecastPage(const PostingTotals& totals, QWidget* parent = nullptr);

    // The rows as shown, the totals last; for tests, the report and the export.
    const QStandardItemModel& rows() const { return model_; }
    // The entries counted once, as the line under the grid says it.
    QString entriesText() const { return summary_->text(); }

    enum Column { Classificacao, Descricao, Debito, Credito, Saldo, Lancamentos };

private:
    void addRow(const QString& classification, const QString& description, double debit, double credit,
                double entries, bool total);

    QStandardItemModel model_;
    QTableView* view_;
    QLabel* summary_;
};

}  // namespace norva::posting
