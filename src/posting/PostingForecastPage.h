#pragma once

#include <QStandardItemModel>
#include <QWidget>

#include "posting/PostingRun.h"

class QTableView;

namespace norva::posting {

// "Lançamentos previstos": what a simulated run would post, per account
// (classification, description, debit, credit, entries and their value), and a
// last row with the totals, whose debit and credit balance.
class PostingForecastPage : public QWidget {
public:
    explicit PostingForecastPage(const PostingTotals& totals, QWidget* parent = nullptr);

    // The rows as shown, the totals last; for tests.
    const QStandardItemModel& rows() const { return model_; }

private:
    void addRow(const QString& classification, const QString& description, double debit, double credit,
                double entries, double value, bool total);

    QStandardItemModel model_;
    QTableView* view_;
};

}  // namespace norva::posting
