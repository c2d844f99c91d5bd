/*
 * Builds the read-only forecast grid from PostingTotals: headings with their tooltips from
 * forecastColumns(), one row per account in the order given, then a bold Total row of the column
 * sums, and under the grid a label joining entriesCount() and entriesNote().
 */
#include "posting/PostingForecastPage.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include "posting/ForecastText.h"

namespace norva::posting {

using namespace Qt::StringLiterals;

PostingForecastPage::PostingForecastPage(const PostingTotals& totals, QWidget* parent) : QWidget(parent)
{
    setObjectName(u"PostingForecastPage"_s);
    const QList<ForecastColumn>& columns = forecastColumns();
    for (int column = 0; column < columns.size(); ++column) {
        auto* heading = new QStandardItem(columns[column].heading);
        heading->setToolTip(columns[column].meaning);
        model_.setHorizontalHeaderItem(column, heading);
    }
    // The total row's entries are summed over the accounts, each entry once per account it moves;
    // the label below counts each entry once, from totals.
    ForecastSums sums;
    for (const AccountPosting& account : totals.accounts) {
        addRow(account.classification, account.description, account.debit, account.credit, account.entries, false);
        sums.add(account);
    }
    // Appended last with an empty description, so rows() ends with the total.
    addRow(u"Total"_s, {}, sums.debit, sums.credit, sums.entries, true);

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
    // Set after the default mode, this makes the description alone take the width the other
    // columns leave.
    header->setSectionResizeMode(Descricao, QHeaderView::Stretch);

    summary_ = new QLabel(entriesCount(totals) + u' ' + entriesNote(), this);
    summary_->setObjectName(u"ResumoLancamentos"_s);
    summary_->setWordWrap(true);
    summary_->setContentsMargins(6, 4, 6, 4);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_, 1);
    layout->addWidget(summary_);
}

void PostingForecastPage::addRow(const QString& classification, const QString& description, double debit,
                                 double credit, double entries, bool total)
{
    QList<QStandardItem*> row{new QStandardItem(classification), new QStandardItem(description)};
    // Four cells, debit, credit, balance and entries, so the row's columns match the Column enum
    // up to Lancamentos.
    for (const QString& text : amountTexts(debit, credit, entries))
        row.append(new QStandardItem(text));
    // Every cell from Debito onward holds a number, so all of them are right-aligned.
    for (int column = Debito; column < row.size(); ++column)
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
