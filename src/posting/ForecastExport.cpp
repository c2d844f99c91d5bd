#include "posting/ForecastExport.h"

#include <QLocale>
#include <QStringList>
#include <stdexcept>

#include "posting/ForecastText.h"
#include "posting/OutputFile.h"
#include "posting/SpreadsheetFile.h"

namespace norva::posting {
namespace {

using namespace Qt::StringLiterals;

// One line of the sheet: two texts, then the debit, credit, balance and entries.
struct Line {
    QString classification;
    QString description;
    double debit = 0;
    double credit = 0;
    double entries = 0;
    bool total = false;
};

QList<Line> linesOf(const PostingTotals& totals)
{
    QList<Line> lines;
    ForecastSums sums;
    for (const AccountPosting& account : totals.accounts) {
        lines.append({account.classification, account.description, account.debit, account.credit, account.entries});
        sums.add(account);
    }
    lines.append({u"Total"_s, {}, sums.debit, sums.credit, sums.entries, true});
    return lines;
}

void writeCsv(const QString& path, const PostingTotals& totals)
{
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const auto number = [&](double value, int decimals) {
        QLocale plain = brazil;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        return plain.toString(value, 'f', decimals);
    };
    QStringList text;
    QStringList headings;
    for (const ForecastColumn& column : forecastColumns())
        headings << csvText(column.heading);
    text << headings.join(u';');
    for (const Line& line : linesOf(totals))
        text << QStringList{csvText(line.classification), csvText(line.description), number(line.debit, 2),
                            number(line.credit, 2), number(line.debit - line.credit, 2), number(line.entries, 0)}
                    .join(u';');
    text << QString() << csvText(entriesCount(totals) + u' ' + entriesNote());
    OutputFile file(path);
    file.write("\xEF\xBB\xBF");
    file.write((text.join(u"\r\n"_s) + u"\r\n"_s).toUtf8());
    file.commit();
}

void writeXlsx(const QString& path, const PostingTotals& totals)
{
    Workbook workbook(path);
    lxw_workbook* book = workbook.get();
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* amount = workbook_add_format(book);
    format_set_num_format(amount, "#,##0.00");
    lxw_format* boldAmount = workbook_add_format(book);
    format_set_num_format(boldAmount, "#,##0.00");
    format_set_bold(boldAmount);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Lançamentos previstos");
    const double widths[] = {16, 50, 18, 18, 18, 14};
    const QList<ForecastColumn>& columns = forecastColumns();
    for (lxw_col_t column = 0; column < lxw_col_t(columns.size()); ++column) {
        worksheet_set_column(sheet, column, column, widths[column], nullptr);
        worksheet_write_string(sheet, 0, column, columns[column].heading.toUtf8().constData(), bold);
    }
    worksheet_freeze_panes(sheet, 1, 0);
    lxw_row_t row = 0;
    for (const Line& line : linesOf(totals)) {
        ++row;
        lxw_format* text = line.total ? bold : nullptr;
        lxw_format* number = line.total ? boldAmount : amount;
        worksheet_write_string(sheet, row, 0, line.classification.toUtf8().constData(), text);
        worksheet_write_string(sheet, row, 1, line.description.toUtf8().constData(), text);
        worksheet_write_number(sheet, row, 2, line.debit, number);
        worksheet_write_number(sheet, row, 3, line.credit, number);
        worksheet_write_number(sheet, row, 4, line.debit - line.credit, number);
        worksheet_write_number(sheet, row, 5, line.entries, text);
    }
    worksheet_write_string(sheet, row + 2, 0, (entriesCount(totals) + u' ' + entriesNote()).toUtf8().constData(),
                           nullptr);
    workbook.close();
}

}  // namespace

void exportForecast(const QString& path, const PostingTotals& totals)
{
    if (path.endsWith(u".csv"_s, Qt::CaseInsensitive))
        writeCsv(path, totals);
    else if (path.endsWith(u".xlsx"_s, Qt::CaseInsensitive))
        writeXlsx(path, totals);
    else
        throw std::invalid_argument("export file must end in .csv or .xlsx: " + path.toStdString());
}

}  // namespace norva::posting
