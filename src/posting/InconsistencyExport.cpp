#include "posting/InconsistencyExport.h"

#include <QFile>
#include <QList>
#include <QVariant>
#include <algorithm>
#include <stdexcept>
#include <xlsxwriter.h>

#include "data/Query.h"
#include "posting/OutputFile.h"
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

// How a CSV file is read back: by a Brazilian spreadsheet, or by a program
// that expects RFC 4180's commas.
struct CsvForm {
    QByteArray start;  // a byte order mark, for the spreadsheet to see UTF-8
    QChar separator;
    QChar decimalPoint;
    QString dateFormat;
};

CsvForm formOf(CsvDialect dialect)
{
    if (dialect == CsvDialect::Rfc4180)
        return {{}, u',', u'.', u"yyyy-MM-dd"_s};
    return {QByteArray("\xEF\xBB\xBF"), u';', u',', u"dd/MM/yyyy"_s};
}

// A spreadsheet runs a cell that starts with one of =+-@ as a formula, also
// after blanks that it trims; one that starts with a tab or a carriage return
// too, in some of them.
bool startsAsFormula(QStringView text)
{
    if (text.startsWith(u'\t') || text.startsWith(u'\r'))
        return true;
    const auto first = std::find_if(text.begin(), text.end(), [](QChar c) { return !c.isSpace(); });
    return first != text.end() && u"=+-@"_s.contains(*first);
}

// A text cell as a spreadsheet will read it. Control characters other than
// tab and line breaks are dropped (no spreadsheet shows them, some stop
// there). Every field that holds a character some spreadsheet splits at (a
// semicolon, a comma, a tab, a line break) or a quote is quoted, so that each
// field is one cell whichever separator the reader assumes; then a cell that
// would run as a formula starts with a quote, which makes it text.
QString csvText(const QString& value)
{
    QString text;
    text.reserve(value.size());
    for (QChar c : value) {
        if (c.category() != QChar::Other_Control || c == u'\t' || c == u'\n' || c == u'\r')
            text.append(c);
    }
    if (startsAsFormula(text))
        text.prepend(u'\'');
    static const QString splitting = u";,\t\n\r\""_s;
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return splitting.contains(c); }) ||
        text.startsWith(u'\''))
        return u'"' + text.replace(u"\""_s, u"\"\""_s) + u'"';
    return text;
}

QString csvCell(const CsvForm& form, const ExportColumn& column, const data::Field& field)
{
    if (field.isNull())
        return {};
    switch (column.type) {
    case CellType::Number:
        return QString::number(field.asFloat(), 'g', 15).replace(u'.', form.decimalPoint);
    case CellType::Date:
        return field.asDateTime().date().toString(form.dateFormat);
    case CellType::Text:
        break;
    }
    return csvText(field.asString());
}

void writeCsv(const QString& path, CsvDialect dialect)
{
    const CsvForm form = formOf(dialect);
    OutputFile file(path);
    QStringList headings;
    for (const ExportColumn& column : columns)
        headings.append(csvText(column.heading));
    QByteArray text = form.start + headings.join(form.separator).toUtf8() + "\r\n";
    constexpr qsizetype chunk = 1 << 20;
    forEachRow([&](const QList<data::Field>& row) {
        QStringList cells;
        for (int i = 0; i < columns.size(); ++i)
            cells.append(csvCell(form, columns[i], row[i]));
        text += cells.join(form.separator).toUtf8() + "\r\n";
        if (text.size() >= chunk)
            file.write(std::exchange(text, {}));
    });
    file.write(text);
    file.commit();
}

// The workbook is made in a temporary file that takes the target's place only
// when the whole of it is written.
class Workbook {
public:
    explicit Workbook(const QString& path)
        : output_(path), book_(workbook_new(QFile::encodeName(output_.writerPath()).constData()))
    {
        if (!book_)
            fail(LXW_ERROR_CREATING_XLSX_FILE);
    }
    ~Workbook()
    {
        if (book_)
            lxw_workbook_free(book_);  // a failure: nothing of it is written
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_workbook* get() const { return book_; }

    void close()
    {
        const lxw_error result = workbook_close(std::exchange(book_, nullptr));
        if (result != LXW_NO_ERROR)
            fail(result);
        output_.requireEnding("PK\x05\x06");  // the zip's closing directory
        output_.commit();
    }

    [[noreturn]] void fail(lxw_error error) const
    {
        throw OutputNotWritten(u"O arquivo \"%1\" não foi gravado: %2."_s.arg(output_.path(),
                                                                               QString::fromUtf8(lxw_strerror(error))));
    }

private:
    OutputFile output_;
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

std::optional<CsvDialect> csvDialectNamed(QStringView name)
{
    if (name.compare(u"pt-BR"_s, Qt::CaseInsensitive) == 0)
        return CsvDialect::Brazilian;
    if (name.compare(u"rfc4180"_s, Qt::CaseInsensitive) == 0)
        return CsvDialect::Rfc4180;
    return std::nullopt;
}

void exportInconsistencies(const QString& path, CsvDialect dialect)
{
    if (path.endsWith(u".csv"_s, Qt::CaseInsensitive))
        writeCsv(path, dialect);
    else if (path.endsWith(u".xlsx"_s, Qt::CaseInsensitive))
        writeXlsx(path);
    else
        throw std::invalid_argument("export file must end in .csv or .xlsx: " + path.toStdString());
}

}  // namespace norva::posting
