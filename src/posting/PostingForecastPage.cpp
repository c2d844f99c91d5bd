#include "posting/PostingForecastPage.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace norva::posting {

using namespace Qt::StringLiterals;

PostingForecastPage::PostingForecastPage(const PostingTotals& totals, QWidget* parent) : QWidget(parent)
{
    setObjectName(u"PostingForecastPage"_s);
    model_.setHorizontalHeaderLabels(
        {u"Classificação"_s, u"Descrição"_s, u"Débito"_s, u"Crédito"_s, u"Lançamentos"_s, u"Valor"_s});
    for (const AccountPosting& account : totals.accounts)
        addRow(account.classification, account.description, account.debit, account.credit, account.entries,
               account.value, false);
    addRow(u"Total"_s, {}, totals.debit, totals.credit, totals.entries, totals.value, true);

    view_ = new QTableView(this);
    view_->setObjectName(u"GridLancamentosPrevistos"_s);
    view_->setModel(&model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setAlternatingRowColors(true);
    view_->setWordWrap(false);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    QHeaderView* header = view_->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::Stretch);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
}

void PostingForecastPage::addRow(const QString& classification, const QString& description, double debit,
                                 double credit, double entries, double value, bool total)
{
    // Amounts to the cent, with the '.' and no grouping that every other grid
    // of the library shows.
    QList<QStandardItem*> row{new QStandardItem(classification), new QStandardItem(description)};
    for (double amount : {debit, credit})
        row.append(new QStandardItem(QString::number(amount, 'f', 2)));
    row.append(new QStandardItem(QString::number(qlonglong(entries))));
    row.append(new QStandardItem(QString::number(value, 'f', 2)));
    for (int column = 2; column < row.size(); ++column)
        row[column]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (total) {
        for (QStandardItem* item : row) {
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
        }
    }
    model_.appendRow(row);
}

}  // namespace norva::posting
