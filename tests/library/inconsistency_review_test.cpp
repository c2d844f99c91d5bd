// The inconsistency review form: its grid and count, its header defaults and
// its printed report, read back from a PDF file.
#include <QAbstractItemModel>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QFile>
#include <QRegularExpression>
#include <memory>

#include "SuiteLibraryTest.h"
#include "data/Norva.h"
#include "forms/GridFooter.h"
#include "posting/U_ProcessarContabilizacaoInconsistencia.h"

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;
using posting::TF_ProcessarContabilizacaoInconsistencia;

// The fixture builds the review form, reads its model cell by cell and prints the form to a PDF,
// whose pages come back as text for the checks.
class InconsistencyReviewTest : public SuiteLibraryTest {
protected:
    // The unique_ptr takes the form createForm returns, so each test deletes its form when it
    // ends.
    std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia> create()
    {
        return std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia>(
            application_->createForm(posting::F_ProcessarContabilizacaoInconsistencia));
    }

    // Display text of one model cell. Columns run Empresa, Data, Chave, Espécie, Documento,
    // Descrição, so 4 is the document and 5 the description.
    static QString cell(const TF_ProcessarContabilizacaoInconsistencia& form, int row, int column)
    {
        return form.DS_Inconsistencia.index(row, column).data().toString();
    }

    // Only rows the model has fetched so far are listed, because rowCount grows with fetchMore.
    static QStringList documents(const TF_ProcessarContabilizacaoInconsistencia& form)
    {
        QStringList shown;
        for (int row = 0; row < form.DS_Inconsistencia.rowCount(); ++row)
            shown << cell(form, row, 4);
        return shown;
    }

    // Prints straight to a PDF in the output directory without the print dialog and returns each
    // page's text. Every call overwrites the same file.
    QStringList print(TF_ProcessarContabilizacaoInconsistencia& form)
    {
        const QString path = out_.filePath(u"relatorio.pdf"_s);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        form.printTo(printer);
        return pdfPages(path);
    }

    // A description of `lines` numbered lines of one word each.
    static QString numberedLines(int lines)
    {
        QStringList text;
        for (int line = 1; line <= lines; ++line)
            text << u"linha%1"_s.arg(line, 3, 10, QChar(u'0'));
        return text.join(u'\n');
    }

    // A fixed day keeps dates and their order independent of when the test runs.
    const QDate day{2024, 3, 15};
};

TEST_F(InconsistencyReviewTest, TheWindowAsLaidOut)
{
    auto form = create();
    EXPECT_EQ(form->windowTitle(), u"Inconsistências Contábeis"_s);
    EXPECT_EQ(form->B_Imprime->text(), u"&Imprime"_s);
    EXPECT_EQ(form->B_Imprime->toolTip(), u"Imprimir o relatório"_s);
    const QStringList captions = {u"Empresa"_s, u"Data"_s, u"Chave"_s, u"Espécie"_s, u"Documento"_s, u"Descrição"_s};
    // Only the first five columns have their widths checked; the description column's width is not
    // checked.
    const int widths[] = {76, 74, 69, 126, 146};
    for (int column = 0; column < captions.size(); ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(form->DS_Inconsistencia.headerData(column, Qt::Horizontal).toString(), captions[column]);
        // Every heading is centered.
        EXPECT_EQ(form->DS_Inconsistencia.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                  int(Qt::AlignCenter));
        if (column < 5) {
            EXPECT_EQ(form->cxGrid1DBTableView1->columnWidth(column), widths[column]);
        }
    }
    // The grid allows no editing.
    EXPECT_EQ(form->cxGrid1DBTableView1->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(InconsistencyReviewTest, NoRowsGiveAnEmptyGridAndOnePageWithHeaderAndFooter)
{
    auto form = create();
    EXPECT_TRUE(form->Q_Inconsistencia.isEmpty());
    EXPECT_EQ(form->DS_Inconsistencia.rowCount(), 0);
    // The footer shows a count even when there are no rows.
    EXPECT_EQ(form->cxGrid1DBTableView1Footer->text(0), u"Total: 0"_s);

    // Even an empty report prints one page carrying the title, the header labels, the column
    // headings, today's date as issue date, "Pág. 1 de 1" and a zero count.
    const QStringList pages = print(*form);
    ASSERT_EQ(pages.size(), 1);
    for (const QString& text : {u"Relação Inconsistências Contabilização"_s, u"Empresa:"_s, u"Período:"_s,
                                u"Documento"_s, u"Descrição"_s, u"Norva - Sistemas Corporativos - RB"_s,
                                u"Emissão:"_s, QDate::currentDate().toString(shortDateFormat()), u"Pág. 1 de 1"_s,
                                u"Inconsistências: 0"_s})
        EXPECT_TRUE(pages[0].contains(text)) << text.toStdString();
}

// The grid lists the rows by date, then kind, as its statement orders them;
// the report an auditor files lists them by date, then key (rows without a
// key last).
TEST_F(InconsistencyReviewTest, RowsByDateThenKindInTheGridAndByDateThenKeyInTheReport)
{
    // The rows are inserted out of order as company, date, kind, document, description and an
    // optional key. The grid sorts by date then kind. On the same day CTE comes before NF and the
    // row without a kind follows them, and DOC-D falls a day later.
    insert({1, day.addDays(1), "NF", u"DOC-D"_s, u"quarta"_s});
    insert({1, day, nullptr, u"DOC-C"_s, u"terceira"_s});
    insert({2, day, "NF", u"DOC-B"_s, u"segunda"_s, 123456});
    insert({1, day, "CTE", u"DOC-A"_s, u"primeira"_s, 999999});
    auto form = create();

    EXPECT_EQ(documents(*form), (QStringList{u"DOC-A"_s, u"DOC-B"_s, u"DOC-C"_s, u"DOC-D"_s}));
    // Row 1 is DOC-B, whose company, date, key and kind check the text of each column.
    EXPECT_EQ(cell(*form, 1, 0), u"2"_s);
    EXPECT_EQ(cell(*form, 1, 1), day.toString(shortDateFormat()));
    EXPECT_EQ(cell(*form, 1, 2), u"123456"_s);
    EXPECT_EQ(cell(*form, 1, 3), u"NF"_s);
    // A null kind shows as an empty cell.
    EXPECT_EQ(cell(*form, 2, 3), QString());
    EXPECT_EQ(form->cxGrid1DBTableView1Footer->text(0), u"Total: 4"_s);

    const QStringList pages = print(*form);
    ASSERT_EQ(pages.size(), 1);
    qsizetype previous = -1;
    // The report sorts by date then key, rows without a key last. So 123456 (DOC-B) comes before
    // 999999 (DOC-A), then DOC-C without a key, then DOC-D of the next day. Each position must
    // exceed the one before.
    for (const QString& document : {u"DOC-B"_s, u"DOC-A"_s, u"DOC-C"_s, u"DOC-D"_s}) {
        const qsizetype at = pages[0].indexOf(document);
        EXPECT_GT(at, previous) << document.toStdString();
        previous = at;
    }
    EXPECT_TRUE(pages[0].contains(u"123456"_s));
    EXPECT_TRUE(pages[0].contains(day.toString(shortDateFormat())));
}

TEST_F(InconsistencyReviewTest, ALongDescriptionIsCutInTheGridAndWholeInTheReport)
{
    QStringList words;
    for (int word = 1; word <= 60; ++word)
        words << u"palavra%1"_s.arg(word, 2, 10, QChar(u'0'));
    // Sixty nine-character words and fifty-nine spaces: 60 × 9 + 59 = 599.
    const QString description = words.join(u' ');  // 599 characters
    insert({1, day, "NF", u"DOC-1"_s, description});
    insert({1, day.addDays(1), "NF", u"DOC-2"_s, u"curta"_s});
    auto form = create();

    // The grid's text stops at 250 characters.
    EXPECT_EQ(cell(*form, 0, 5), description.left(250));

    const QStringList pages = print(*form);
    ASSERT_EQ(pages.size(), 1);
    QStringList printedWords;
    int descriptionLines = 0;
    // Collects the description's words line by line from the page text and counts the lines
    // holding any of them.
    for (const QString& line : pages[0].split(u'\n')) {
        const QStringList found = line.split(u' ', Qt::SkipEmptyParts).filter(u"palavra"_s);
        descriptionLines += found.isEmpty() ? 0 : 1;
        printedWords << found;
    }
    EXPECT_EQ(printedWords, words);  // whole, in order, no word broken
    // More than three lines shows the description was wrapped rather than cut.
    EXPECT_GT(descriptionLines, 3);
    // The row grew: the next row comes after the description's last line.
    EXPECT_GT(pages[0].indexOf(u"DOC-2"_s), pages[0].indexOf(u"palavra60"_s));
}

TEST_F(InconsistencyReviewTest, HeaderTextsDefaultToTheCurrentCompanyAndTheServersDay)
{
    auto form = create();
    // The period defaults to the server's date at both ends, in the short date format.
    const QString today = serverDate().toString(shortDateFormat());
    // The company name is the fixture's current company.
    EXPECT_EQ(form->sEmpresaContabil, u"CONFERENCIA CONTABIL LTDA"_s);
    EXPECT_EQ(form->sPeriodoContabil, today + u" a "_s + today);

    const QStringList pages = print(*form);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(u"CONFERENCIA CONTABIL LTDA"_s));
    EXPECT_TRUE(pages[0].contains(today + u" a "_s + today));
}

TEST_F(InconsistencyReviewTest, TheCallersTextsAndTheCurrentRowsAreTakenAtEachPrinting)
{
    auto form = create();
    // A row written after the form opened shows up only once the query is reopened. Texts set
    // afterwards are read when printing, not when the form is built.
    insert({1, day, "NF", u"DOC-NOVO"_s, u"escrita depois da abertura"_s});
    form->Q_Inconsistencia.close();
    form->Q_Inconsistencia.open();
    form->sEmpresaContabil = u"01 - INDUSTRIA SAO JOAO"_s;
    form->sPeriodoContabil = u"01/03/2024 a 31/03/2024"_s;

    EXPECT_EQ(documents(*form), QStringList{u"DOC-NOVO"_s});
    const QStringList pages = print(*form);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(u"01 - INDUSTRIA SAO JOAO"_s));
    EXPECT_TRUE(pages[0].contains(u"01/03/2024 a 31/03/2024"_s));
    EXPECT_TRUE(pages[0].contains(u"DOC-NOVO"_s));
}

TEST_F(InconsistencyReviewTest, TheGridReadsAsItScrollsWhileTheCountCoversEveryRow)
{
    // A Brazilian locale while the form is built gives the footer '.' as thousands separator, so
    // 1234 prints as "1.234". The default locale is put back right after creation.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    for (int row = 0; row < 1234; ++row)
        insert({1, day.addDays(row % 7), "NF", u"DOC%1"_s.arg(row, 4, 10, QChar(u'0')), u"x"_s});
    auto form = create();
    QLocale::setDefault(QLocale::system());

    EXPECT_EQ(form->cxGrid1DBTableView1Footer->text(0), u"Total: 1.234"_s);
    // The count covers the whole result, while the model has loaded only part of it.
    EXPECT_LT(form->DS_Inconsistencia.rowCount(), 1234);
    // Fetching until canFetchMore is false loads every row.
    while (form->DS_Inconsistencia.canFetchMore({}))
        form->DS_Inconsistencia.fetchMore({});
    EXPECT_EQ(form->DS_Inconsistencia.rowCount(), 1234);
    // The last row in date order falls on day + 6, since the dates cycle through row % 7.
    EXPECT_EQ(cell(*form, 1233, 1), day.addDays(6).toString(shortDateFormat()));
}

TEST_F(InconsistencyReviewTest, PagesFollowEachOtherWithEveryRowAndTheirNumbers)
{
    for (int row = 0; row < 150; ++row)
        insert({1, day, "NF", u"DOC%1"_s.arg(row, 3, 10, QChar(u'0')), u"descricao curta"_s});
    auto form = create();

    const QStringList pages = print(*form);
    // 150 short rows need at least three pages.
    ASSERT_GE(pages.size(), 3);
    int printed = 0;
    for (qsizetype page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(page);
        EXPECT_TRUE(pages[page].contains(u"Relação Inconsistências Contabilização"_s));
        EXPECT_TRUE(pages[page].contains(u"Norva - Sistemas Corporativos - RB"_s));
        // Every page repeats the title and the footer and gives its number out of the total, "Pág.
        // 2 de 3" on the second of three.
        EXPECT_TRUE(pages[page].contains(u"Pág. %1 de %2"_s.arg(page + 1).arg(pages.size())));
        // The pattern counts document numbers as whole words. Their sum must be 150, and each
        // number appears once, so no row is lost or repeated at a page break.
        printed += int(pages[page].count(QRegularExpression(u"\\bDOC\\d{3}\\b"_s)));
    }
    EXPECT_EQ(printed, 150);
    for (int row = 0; row < 150; ++row)
        EXPECT_EQ(pages.join(QString()).count(u"DOC%1"_s.arg(row, 3, 10, QChar(u'0'))), 1);
}

TEST_F(InconsistencyReviewTest, ARowThatDoesNotFitMovesToTheNextPage)
{
    // Short rows fill most of the first page; the last row needs 20 lines.
    for (int row = 0; row < 50; ++row)
        insert({1, day, "A", u"DOC%1"_s.arg(row, 3, 10, QChar(u'0')), u"curta"_s});
    // This 20-line description does not fit below the 50 short rows.
    insert({1, day, "B", u"DOC-ALTA"_s, numberedLines(20)});
    auto form = create();

    const QStringList pages = print(*form);
    // The tall row moves whole to the second page: none of its lines is on the first, which still
    // holds DOC049.
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(u"DOC049"_s));
    EXPECT_FALSE(pages[0].contains(u"linha"_s));
    EXPECT_TRUE(pages[1].contains(u"DOC-ALTA"_s));
    EXPECT_TRUE(pages[1].contains(u"linha001"_s));
    EXPECT_TRUE(pages[1].contains(u"linha020"_s));
}

TEST_F(InconsistencyReviewTest, ADescriptionTallerThanAPageGoesOnOverTheNextPages)
{
    QString description = numberedLines(150);
    // Two blank lines follow linha010, so three line breaks must stand between linha010 and
    // linha011 in the printed text.
    description.replace(u"linha010\n"_s, u"linha010\n\n\n"_s);  // empty lines are kept
    insert({1, day, "NF", u"DOC-LONGO"_s, description});
    insert({1, day.addDays(1), "NF", u"DOC-SEGUINTE"_s, u"depois"_s});
    auto form = create();

    const QStringList pages = print(*form);
    ASSERT_GE(pages.size(), 2);
    // A description taller than a page starts on the first page and runs on over the next pages.
    // The following row comes after it on the last page.
    EXPECT_TRUE(pages[0].contains(u"DOC-LONGO"_s));
    EXPECT_TRUE(pages[0].contains(u"linha001"_s));
    EXPECT_FALSE(pages[0].contains(u"linha150"_s));
    EXPECT_TRUE(pages.last().contains(u"linha150"_s));
    EXPECT_TRUE(pages.last().contains(u"DOC-SEGUINTE"_s));
    // Each of the 150 lines prints exactly once across all pages.
    for (int line = 1; line <= 150; ++line)
        EXPECT_EQ(pages.join(QString()).count(u"linha%1"_s.arg(line, 3, 10, QChar(u'0'))), 1) << line;
    const QString all = pages.join(QString());
    const QString between = all.mid(all.indexOf(u"linha010"_s), all.indexOf(u"linha011"_s) - all.indexOf(u"linha010"_s));
    // At least three line breaks means the two blank lines were not dropped.
    EXPECT_GE(between.count(u'\n'), 3);
}

TEST_F(InconsistencyReviewTest, ImprimeOpensThePrintDialogAndPrintsWhatItChose)
{
    insert({1, day, "NF", u"DOC-IMPRESSO"_s, u"x"_s});
    auto form = create();
    const QString path = out_.filePath(u"escolhido.pdf"_s);
    struct Case {
        const char* name;
        int answer;
        bool printed;
    };
    // The cancelled case runs first, so the missing file proves a rejected dialog prints nothing
    // before the accepted case writes it.
    for (const Case& c : {Case{"cancelled", QDialog::Rejected, false}, Case{"accepted", QDialog::Accepted, true}}) {
        SCOPED_TRACE(c.name);
        QString shown;
        // ui_.onModal takes over each modal dialog and its return value becomes the dialog's
        // result. Here it also records which dialog came up.
        ui_.onModal = [&](QDialog& dialog) {
            auto* printDialog = qobject_cast<QPrintDialog*>(&dialog);
            shown = printDialog ? u"print dialog"_s : dialog.objectName();
            if (printDialog) {
                // The form has set A4 and the report's title as document name before the dialog
                // shows. The handler then points the output at a PDF file.
                EXPECT_EQ(printDialog->printer()->pageLayout().pageSize().id(), QPageSize::A4);
                EXPECT_EQ(printDialog->printer()->docName(), u"Relação Inconsistências Contabilização"_s);
                printDialog->printer()->setOutputFormat(QPrinter::PdfFormat);
                printDialog->printer()->setOutputFileName(path);
            }
            return c.answer;
        };
        form->B_Imprime->click();
        EXPECT_EQ(shown, u"print dialog"_s);
        EXPECT_EQ(QFile::exists(path), c.printed);
        // Neither answer raises a message.
        EXPECT_TRUE(ui_.messages.isEmpty());
    }
    EXPECT_TRUE(pdfPages(path).join(QString()).contains(u"DOC-IMPRESSO"_s));
}

TEST_F(InconsistencyReviewTest, TheGridShowsOneLinePerRowAndACutDescriptionWholeAsATooltip)
{
    // Eight copies of a two-line text, so the description holds line breaks and is too long for
    // its cell.
    const QString text = u"Conta contábil inexistente\nno plano de contas da empresa. "_s.repeated(8);
    insert({1, day, "NF", u"DOC-LONGO"_s, text});
    auto form = create();
    form->show();
    QTableView& grid = *form->cxGrid1DBTableView1;
    const QModelIndex description = grid.model()->index(0, 5);
    auto* cells = qobject_cast<QStyledItemDelegate*>(grid.itemDelegateForIndex(description));
    ASSERT_NE(cells, nullptr);
    const QString shown = cells->displayText(description.data(), grid.locale());
    // The delegate's display text has no line break of either kind, so the cell shows a single
    // line.
    EXPECT_FALSE(shown.contains(u'\n') || shown.contains(QChar::LineSeparator)) << shown.toStdString();
    // The row stays shorter than two lines of the grid's font.
    EXPECT_LT(grid.rowHeight(0), 2 * grid.fontMetrics().lineSpacing());
    // A cut cell's tooltip holds the whole description, while a cell whose text fits has none.
    EXPECT_EQ(toolTipAt(grid, description), description.data().toString());
    EXPECT_EQ(toolTipAt(grid, grid.model()->index(0, 4)), QString());  // "DOC-LONGO" fits
}

// The print dialog hands the printer back with its own page settings when it
// is accepted: the report still stands where the layout puts it, word for
// word where a PDF printed directly has it.
TEST_F(InconsistencyReviewTest, ThroughThePrintDialogEveryTextStandsWhereADirectPdfHasIt)
{
    insert({1, day, "NF", u"DOC-IMPRESSO"_s, u"Conta sem plano de contas"_s, 4711});
    auto form = create();
    const QString directPath = out_.filePath(u"direto.pdf"_s);
    // The reference output is printed straight to a PDF, the same way print() does it.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(directPath);
    form->printTo(printer);
    const QList<PdfWord> direct = pdfWords(directPath);

    const QString chosenPath = out_.filePath(u"pelo-dialogo.pdf"_s);
    ui_.onModal = [&](QDialog& dialog) {
        // The user picks printing to a file and presses Print.
        dialog.show();
        auto* printers = dialog.findChild<QComboBox*>(u"printers"_s);
        auto* fileName = dialog.findChild<QLineEdit*>(u"filename"_s);
        EXPECT_TRUE(printers && fileName);
        if (printers && fileName) {
            // Takes the last entry of the printers list and sets the file name before accepting.
            printers->setCurrentIndex(printers->count() - 1);
            fileName->setText(chosenPath);
        }
        dialog.accept();
        // Returning the dialog's own result lets B_Imprime carry on as after a real acceptance.
        return dialog.result();
    };
    form->B_Imprime->click();
    EXPECT_TRUE(ui_.messages.isEmpty());
    const QList<PdfWord> chosen = pdfWords(chosenPath);

    ASSERT_FALSE(direct.isEmpty());
    // Word by word the two PDFs must match in text, page and position, within 0.05.
    ASSERT_EQ(chosen.size(), direct.size());
    for (qsizetype i = 0; i < direct.size(); ++i) {
        SCOPED_TRACE(direct[i].text.toStdString());
        EXPECT_EQ(chosen[i].text, direct[i].text);
        EXPECT_EQ(chosen[i].page, direct[i].page);
        EXPECT_NEAR(chosen[i].left, direct[i].left, 0.05);
        EXPECT_NEAR(chosen[i].top, direct[i].top, 0.05);
    }
    // Both where the layout puts them, 6.35 mm in from the paper's edges.
    const auto at = [&chosen](const QString& text) {
        // Returns the first printed word with this text, or records a failure and returns an empty
        // word.
        for (const PdfWord& word : chosen) {
            if (word.text == text)
                return word;
        }
        ADD_FAILURE() << text.toStdString() << " is not printed";
        return PdfWord{};
    };
    // Offsets from the 6.35 mm margin: 0.794 for the first label, 6.0 down for the title, and 84.0
    // across for the document column.
    EXPECT_NEAR(at(u"Empresa:"_s).left, 6.35 + 0.794, 0.15);
    EXPECT_NEAR(at(u"Relação"_s).top, 6.35 + 6.0, 0.3);
    EXPECT_NEAR(at(u"DOC-IMPRESSO"_s).left, 6.35 + 84.0, 0.15);
}

// The header says whose rows they are and what became of the run, how many
// there are, and each page which of how many it is; the PDF is titled as the
// report.
TEST_F(InconsistencyReviewTest, TheReportIsHeadedWithTheRowsScopeOutcomeAndCount)
{
    using Outcome = TF_ProcessarContabilizacaoInconsistencia::Outcome;
    // Three rows, so the count reads "Inconsistências: 3".
    for (int row = 0; row < 3; ++row)
        insert({1, day, "NF", u"DOC%1"_s.arg(row), u"x"_s});
    struct Case {
        const char* name;
        Outcome outcome;
        QString note;  // empty: none
    };
    // Stored prints no note. Simulated prints a note with "SIMULAÇÃO". NothingPosted prints a
    // different note without that word.
    for (const Case& c : {Case{"stored", Outcome::Stored, {}},
                          Case{"simulated", Outcome::Simulated, u"SIMULAÇÃO — nada foi contabilizado"_s},
                          Case{"online", Outcome::NothingPosted, u"Nada foi contabilizado"_s}}) {
        SCOPED_TRACE(c.name);
        // A fresh form per case, so no outcome or text carries over from the case before.
        auto form = create();
        form->sEmpresaContabil = u"01-Indústria São João Ltda"_s;
        form->sFilialContabil = u"( 02) Indústria São João Ltda - Filial"_s;
        form->sOrigemContabil = u"( 03) Compras"_s;
        form->sPeriodoContabil = u"01/12/2024 a 31/01/2025"_s;
        form->outcome = c.outcome;
        const QStringList pages = print(*form);
        ASSERT_EQ(pages.size(), 1);
        // The company, branch, origin and period set by the caller appear with their labels, along
        // with the count and the page number.
        for (const QString& text : {u"01-Indústria São João Ltda"_s, u"( 02) Indústria São João Ltda - Filial"_s,
                                    u"( 03) Compras"_s, u"01/12/2024 a 31/01/2025"_s, u"Inconsistências: 3"_s,
                                    u"Pág. 1 de 1"_s, u"Filial:"_s, u"Origem:"_s})
            EXPECT_TRUE(pages[0].contains(text)) << text.toStdString();
        EXPECT_EQ(pages[0].contains(u"SIMULAÇÃO"_s), c.outcome == Outcome::Simulated);
        if (!c.note.isEmpty())
            EXPECT_TRUE(pages[0].contains(c.note)) << pages[0].toStdString();
        // The PDF's Title metadata carries the report name.
        EXPECT_EQ(pdfInfo(out_.filePath(u"relatorio.pdf"_s), u"Title"_s), u"Relação Inconsistências Contabilização"_s);
    }
}

// The key and the kind stand in columns of their own, each under its heading,
// and the bands fill the printable width of A4 and of Letter between equal
// side margins: nothing passes the right margin, right-aligned texts end on
// it.
TEST_F(InconsistencyReviewTest, TheBandsFitA4AndLetterBetweenEqualMargins)
{
    QStringList words;
    for (int word = 1; word <= 80; ++word)
        words << u"palavra%1"_s.arg(word, 2, 10, QChar(u'0'));
    // A long kind, a twelve-digit key and eighty words push every column to its full width.
    insert({1, day, "NOTAFISCALDEENTRADA", u"DOC-1"_s, words.join(u' '), 999999999999});
    auto form = create();
    form->sEmpresaContabil = u"01-Indústria São João Ltda"_s;
    for (const QPageSize::PageSizeId paper : {QPageSize::A4, QPageSize::Letter}) {
        SCOPED_TRACE(paper);
        const QString path = out_.filePath(u"papel.pdf"_s);
        // Removing the file first keeps the previous paper's output from being read if printing
        // writes nothing.
        QFile::remove(path);
        ui_.onModal = [&](QDialog& dialog) {
            auto* printDialog = qobject_cast<QPrintDialog*>(&dialog);
            EXPECT_NE(printDialog, nullptr);
            if (!printDialog)
                return int(QDialog::Rejected);
            // The paper size is set through the dialog's own printer before the dialog is
            // accepted.
            printDialog->printer()->setPageSize(QPageSize(paper));
            printDialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            printDialog->printer()->setOutputFileName(path);
            return int(QDialog::Accepted);
        };
        form->B_Imprime->click();
        double paperWidth = 0;
        const QList<PdfWord> printed = pdfWords(path, &paperWidth);
        ASSERT_FALSE(printed.isEmpty());
        // The PDF's paper width matches the chosen size in millimetres: 210 for A4 and 215.9 for
        // Letter.
        EXPECT_NEAR(paperWidth, QPageSize(paper).size(QPageSize::Millimeter).width(), 0.5);
        // The right margin mirrors the 6.35 mm left one.
        const double rightMargin = paperWidth - 6.35;
        const auto at = [&printed](const QString& text) {
            for (const PdfWord& word : printed) {
                if (word.text == text)
                    return word;
            }
            ADD_FAILURE() << text.toStdString() << " is not printed";
            return PdfWord{};
        };
        for (const PdfWord& word : printed)
            EXPECT_LE(word.right, rightMargin + 0.2) << word.text.toStdString();
        EXPECT_NEAR(at(u"Empresa:"_s).left, 6.35 + 0.794, 0.3);
        // right-aligned: the title, the page number
        EXPECT_NEAR(at(u"Contabilização"_s).right, rightMargin, 0.5);
        EXPECT_EQ(printed.last().text, u"1"_s);  // "Pág. 1 de 1", painted last
        // The page number ends on the right margin, like the last word of the title.
        EXPECT_NEAR(printed.last().right, rightMargin, 0.5);
        // the description fills the line to the right margin
        double widest = 0;
        for (const PdfWord& word : printed) {
            if (word.text.startsWith(u"palavra"_s))
                widest = std::max(widest, word.right);
        }
        // The widest description line reaches within 15 of the margin, so the column spans the
        // band.
        EXPECT_GT(widest, rightMargin - 15);
        // key and kind apart, under their headings
        const PdfWord key = at(u"999999999999"_s);
        const PdfWord kind = at(u"NOTAFISCALDEENTRADA"_s);
        // There are at least 1.5 between the end of the key and the start of the kind. Chave is
        // right-aligned over the key, and Espécie left-aligned over the kind.
        EXPECT_LT(key.right + 1.5, kind.left);
        EXPECT_NEAR(at(u"Chave"_s).right, key.right, 0.3);
        EXPECT_NEAR(at(u"Espécie"_s).left, kind.left, 0.3);
    }
}

TEST_F(InconsistencyReviewTest, AFailureToOpenTheListLeavesNoForm)
{
    // A row with only company and date, so the list has something to read.
    exec(u"INSERT INTO NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DATA) VALUES (1, SYSDATE)"_s);
    data::DataModule_Library->Database1.close();  // no connection, and no settings to open one
    // With the database closed, building the form throws while opening its list.
    EXPECT_ANY_THROW(application_->createForm(posting::F_ProcessarContabilizacaoInconsistencia));
    // The global form pointer is left null, so no half-built form remains reachable through it.
    EXPECT_TRUE(posting::F_ProcessarContabilizacaoInconsistencia.isNull());
}

}  // namespace
}  // namespace norva::test
