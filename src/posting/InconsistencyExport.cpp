#include "posting/InconsistencyExport.h"

#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QVariant>
#include <stdexcept>
#include <xlsxwriter.h>

#include "data/Query.h"
#include "posting/PostingRun.h"

namespace norva::posting {

using namespace Qt::StringLiterals;

namespace {

enum class CellType { Number, Date, Text };

struct ExportColumn {
    QString field;
    QString heading;
    CellType type;
    double width;  // in characters, for the XLSX sheet
};

// The review grid's columns; the description whole, as a spreadsheet has room
// for it.
const QList<ExportColumn> columns = {
    {u"CODIGO_EMPRESA"_s, u"Empresa"_s, CellType::Number, 9},
    {u"DATA"_s, u"Data"_s, CellType::Date, 11},
    {u"CHAVE"_s, u"Chave"_s, CellType::Number, 10},
    {u"ESPECIE"_s, u"Espécie"_s, CellType::Text, 16},
    {u"DOCUMENTO"_s, u"Documento"_s, CellType::Text, 18},
    {u"DESCRICAO_ERRO"_s, u"Descrição"_s, CellType::Text, 100},
};

// Reads the rows once, in the review's order.
template <class PerRow>
void forEachRow(PerRow perRow)
{
    data::Query query;
    query.setSql(PostingRun::inconsistencyRowsSql());
    query.open();
    for (; !query.eof(); query.next()) {
        QList<data::Field> row;
        for (const ExportColumn& column : columns)
            row.append(query.fieldByName(column.field));
        perRow(row);
    }
}

// A text a spreadsheet would take for a formula starts with a quote, and every
// field that needs it is quoted.
QString csvText(QString text)
{
    if (!text.isEmpty() && u"=+-@\t\r"_s.contains(text.front()))
        text.prepend(u'\'');
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r') ||
        text.startsWith(u'\''))
        return u'"' + text.replace(u"\""_s, u"\"\""_s) + u'"';
    return text;
}

QString csvCell(const ExportColumn& column, const data::Field& field)
{
    if (field.isNull())
        return {};
    switch (column.type) {
    case CellType::Number:
        return QString::number(field.asFloat(), 'g', 15);
    case CellType::Date:
        return field.asDateTime().date().toString(Qt::ISODate);
    case CellType::Text:
        break;
    }
    return csvText(field.asString());
}

void writeCsv(const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    QStringList headings;
    for (const ExportColumn& column : columns)
        headings.append(csvText(column.heading));
    QByteArray text = headings.join(u',').toUtf8() + "\r\n";
    forEachRow([&](const QList<data::Field>& row) {
        QStringList cells;
        for (int i = 0; i < columns.size(); ++i)
            cells.append(csvCell(columns[i], row[i]));
        text += cells.join(u',').toUtf8() + "\r\n";
    });
    file.write(text);
    if (!file.commit())
        throw std::runtime_error("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
}

class Workbook {
public:
    explicit Workbook(const QString& path) : path_(path), book_(workbook_new(path.toUtf8().constData()))
    {
        if (!book_)
            fail(LXW_ERROR_CREATING_XLSX_FILE);
    }
    ~Workbook()
    {
        if (book_) {
            workbook_close(book_);
            QFile::remove(path_);  // only a failure leaves it open: no half-written file stays
        }
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_workbook* get() const { return book_; }

    void close()
    {
        const lxw_error result = workbook_close(std::exchange(book_, nullptr));
        if (result != LXW_NO_ERROR)
            fail(result);
    }

    [[noreturn]] void fail(lxw_error error) const
    {
        throw std::runtime_error("cannot write " + path_.toStdString() + ": " + lxw_strerror(error));
    }

private:
    QString path_;
    lxw_workbook* book_;
};

lxw_datetime toCell(const QDate& date)
{
    return {date.year(), date.month(), date.day(), 0, 0, 0};
}

void writeXlsx(const QString& path)
{
    Workbook book(path);
    lxw_format* bold = workbook_add_format(book.get());
    format_set_bold(bold);
    lxw_format* date = workbook_add_format(book.get());
    format_set_num_format(date, "dd/mm/yyyy");

    lxw_worksheet* rows = workbook_add_worksheet(book.get(), "Inconsistências");
    for (lxw_col_t i = 0; i < lxw_col_t(columns.size()); ++i) {
        worksheet_set_column(rows, i, i, columns[i].width, nullptr);
        worksheet_write_string(rows, 0, i, columns[i].heading.toUtf8().constData(), bold);
    }
    worksheet_freeze_panes(rows, 1, 0);
    lxw_row_t line = 0;
    forEachRow([&](const QList<data::Field>& row) {
        ++line;
        for (lxw_col_t i = 0; i < lxw_col_t(columns.size()); ++i) {
            const data::Field& field = row[i];
            if (field.isNull())
                continue;
            switch (columns[i].type) {
            case CellType::Number:
                worksheet_write_number(rows, line, i, field.asFloat(), nullptr);
                break;
            case CellType::Date: {
                lxw_datetime day = toCell(field.asDateTime().date());
                worksheet_write_datetime(rows, line, i, &day, date);
                break;
            }
            case CellType::Text:
                worksheet_write_string(rows, line, i, field.asString().toUtf8().constData(), nullptr);
                break;
            }
        }
    });

    lxw_worksheet* kinds = workbook_add_worksheet(book.get(), "Tipos");
    worksheet_set_column(kinds, 0, 0, 100, nullptr);
    worksheet_set_column(kinds, 1, 1, 12, nullptr);
    worksheet_write_string(kinds, 0, 0, "Descrição", bold);
    worksheet_write_string(kinds, 0, 1, "Quantidade", bold);
    worksheet_freeze_panes(kinds, 1, 0);
    lxw_row_t kindLine = 0;
    for (const InconsistencyKind& kind : PostingRun::inconsistencyKinds()) {
        ++kindLine;
        worksheet_write_string(kinds, kindLine, 0, kind.description.toUtf8().constData(), nullptr);
        worksheet_write_number(kinds, kindLine, 1, kind.count, nullptr);
    }
    book.close();
}

}  // namespace

bool isExportFile(const QString& path)
{
    return path.endsWith(u".csv"_s, Qt::CaseInsensitive) || path.endsWith(u".xlsx"_s, Qt::CaseInsensitive);
}

void exportInconsistencies(const QString& path)
{
    if (path.endsWith(u".csv"_s, Qt::CaseInsensitive))
        writeCsv(path);
    else if (path.endsWith(u".xlsx"_s, Qt::CaseInsensitive))
        writeXlsx(path);
    else
        throw std::invalid_argument("export file must end in .csv or .xlsx: " + path.toStdString());
}

}  // namespace norva::posting
