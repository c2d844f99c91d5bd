// The review window's export through its save dialog and its print preview.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolButton>
#include <memory>

#include "SuiteLibraryTest.h"
#include "forms/U_Erro.h"
#include "posting/InconsistencyExport.h"
#include "posting/U_ProcessarContabilizacaoInconsistencia.h"

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;
using posting::TF_ProcessarContabilizacaoInconsistencia;

class ReviewExportTest : public SuiteLibraryTest {
protected:
    std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia> create()
    {
        // Ownership goes to the caller, so each test's form is deleted when the test ends.
        return std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia>(
            application_->createForm(posting::F_ProcessarContabilizacaoInconsistencia));
    }

    QByteArray read(const QString& name) const
    {
        QFile file(out_.filePath(name));
        // A file that is missing or cannot be opened reads as empty bytes, which never equal the
        // expected contents.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The date of the inserted rows: 15/03/2024 in the spreadsheet dialect and 2024-03-15 in the
    // other.
    const QDate day{2024, 3, 15};
};

TEST_F(ReviewExportTest, TheSaveDialogChoosesTheFileAndItsType)
{
    // An inconsistency row for company 1 on the day, with species NF, a document, a description
    // and key 42; the CSV line checked below puts the key third.
    insert({1, day, "NF", u"DOC-1"_s, u"primeira"_s, 42});
    auto form = create();
    EXPECT_EQ(form->B_Exportar->text(), u"E&xportar"_s);
    const QString csv = u"Texto separado por ponto e vírgula (*.csv)"_s;
    const QString xlsx = u"Pasta de trabalho do Excel (*.xlsx)"_s;
    struct Case {
        const char* name;
        QString filter;
        QString typed;
        int answer;
        QString written;  // empty: nothing
    };
    const Case cases[] = {
        {"cancelled", xlsx, u"nada.xlsx"_s, QDialog::Rejected, {}},
        {"a spreadsheet", xlsx, u"planilha.xlsx"_s, QDialog::Accepted, u"planilha.xlsx"_s},
        {"CSV chosen, the suffix left out", csv, u"texto"_s, QDialog::Accepted, u"texto.csv"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Answers the modal dialog in place of a user; the returned code is what the dialog's
        // exec() would give.
        ui_.onModal = [&](QDialog& dialog) {
            auto& save = dynamic_cast<QFileDialog&>(dialog);
            EXPECT_EQ(save.acceptMode(), QFileDialog::AcceptSave);
            // The spreadsheet filter comes first, ahead of CSV.
            EXPECT_EQ(save.nameFilters(), (QStringList{xlsx, csv}));
            // It opens in the user's folders, not the host's working folder.
            EXPECT_TRUE(save.directory().absolutePath().startsWith(QDir::homePath()))
                << save.directory().absolutePath().toStdString();
            save.selectNameFilter(c.filter);
            // The signal is also emitted by hand, so whatever listens for the user's choice of
            // type sees it.
            emit save.filterSelected(c.filter);
            // The directory is changed only after the check above, so the file goes into the
            // test's own folder.
            save.setDirectory(out_.path());
            save.selectFile(out_.filePath(c.typed));
            return c.answer;
        };
        form->B_Exportar->click();
        EXPECT_TRUE(ui_.messages.isEmpty()) << ui_.texts().join(u'\n').toStdString();
        // After a cancel, no file exists under the typed name.
        if (c.written.isEmpty()) {
            EXPECT_FALSE(QFile::exists(out_.filePath(c.typed)));
            continue;
        }
        const QByteArray written = read(c.written);
        // Only the CSV line is compared; a spreadsheet is checked just for the zip signature "PK"
        // that an xlsx file starts with.
        if (c.written.endsWith(u".csv"_s))
            EXPECT_TRUE(written.contains("1;15/03/2024;42;NF;DOC-1;primeira")) << written.toStdString();
        else
            EXPECT_TRUE(written.startsWith("PK")) << "not a zip";
    }
}

// What a spreadsheet would misread: separators, quotes and line breaks inside
// a cell, control characters, texts it would run as formulas, also where a
// separator it assumes would start a new cell.
TEST_F(ReviewExportTest, CsvCellsComeBackAsTheyWereInBothDialects)
{
    // Separators, doubled quotes and a line break inside cells, plus a 12-digit key that must not
    // be shortened.
    insert({1, day, "NF", u"A,B"_s, u"diz \"olá\"\nsegunda linha"_s, 123456789012});
    // No species and no key: both cells come out empty.
    insert({1, day.addDays(1), nullptr, u"=HYPERLINK(\"x\")"_s, u"+1"_s});
    // The species holds the semicolon separator followed by a formula, the document has a formula
    // sign after two blanks, and the description holds control characters. In the expected output
    // \x07 and \x01 are dropped while the tab and CR LF stay.
    insert({1, day.addDays(2), "x;=cmd|' /C calc'!A0", u"  @SUM(1)"_s, u"sino\x07 e nulo\x01\tfim\r\nok"_s});
    auto form = create();
    ui_.onModal = [&](QDialog& dialog) {
        dynamic_cast<QFileDialog&>(dialog).selectFile(out_.filePath(u"linhas.csv"_s));
        return int(QDialog::Accepted);
    };
    form->B_Exportar->click();
    EXPECT_TRUE(ui_.messages.isEmpty()) << ui_.texts().join(u'\n').toStdString();
    // The screen writes what a Brazilian spreadsheet opens as it is.
    EXPECT_EQ(read(u"linhas.csv"_s),
              (u"\uFEFFEmpresa;Data;Chave;Espécie;Documento;Descrição\r\n"
               u"1;15/03/2024;123456789012;NF;\"A,B\";\"diz \"\"olá\"\"\nsegunda linha\"\r\n"
               u"1;16/03/2024;;;\"'=HYPERLINK(\"\"x\"\")\";\"'+1\"\r\n"
               u"1;17/03/2024;;\"x;=cmd|' /C calc'!A0\";\"'  @SUM(1)\";\"sino e nulo\tfim\r\nok\"\r\n"_s)
                  .toUtf8());

    const QString programs = out_.filePath(u"programas.csv"_s);
    // Called without a dialog; the RFC 4180 dialect uses commas and ISO dates and writes no
    // byte-order mark, but quotes and neutralizes formulas just as the spreadsheet dialect does.
    posting::exportInconsistencies(programs, posting::CsvDialect::Rfc4180);
    EXPECT_EQ(read(u"programas.csv"_s),
              (u"Empresa,Data,Chave,Espécie,Documento,Descrição\r\n"
               u"1,2024-03-15,123456789012,NF,\"A,B\",\"diz \"\"olá\"\"\nsegunda linha\"\r\n"
               u"1,2024-03-16,,,\"'=HYPERLINK(\"\"x\"\")\",\"'+1\"\r\n"
               u"1,2024-03-17,,\"x;=cmd|' /C calc'!A0\",\"'  @SUM(1)\",\"sino e nulo\tfim\r\nok\"\r\n"_s)
                  .toUtf8());
}

// A name that is a link is refused, with the reason in the error dialog, and
// what it points to is left alone.
TEST_F(ReviewExportTest, ExportingOverALinkIsRefused)
{
    insert({1, day, "NF", u"DOC-1"_s, u"primeira"_s});
    const QString pointedTo = out_.filePath(u"de-outro.txt"_s);
    {
        // The block closes the file before the link to it is made.
        QFile file(pointedTo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("de outro usuário");
    }
    const QString link = out_.filePath(u"planilha.csv"_s);
    // planilha.csv becomes a symbolic link to the other file.
    ASSERT_TRUE(QFile::link(pointedTo, link));
    auto form = create();
    QStringList errors;
    ui_.onModal = [&](QDialog& dialog) {
        // The first modal dialog is the save dialog; any later one is the error dialog or another
        // dialog that is simply accepted.
        if (auto* save = dynamic_cast<QFileDialog*>(&dialog)) {
            save->selectFile(link);
            return int(QDialog::Accepted);
        }
        if (&dialog == forms::F_Erro)
            errors << forms::F_Erro->Memo1->toPlainText();
        return int(QDialog::Accepted);
    };
    form->B_Exportar->click();
    // Runs the pending deferred deletions before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(u"link simbólico"_s)) << errors[0].toStdString();
    // The file the link points to keeps its contents, and the link is still a link.
    EXPECT_EQ(read(u"de-outro.txt"_s), QByteArray("de outro usuário"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

TEST_F(ReviewExportTest, VisualizarPreviewsTheReport)
{
    insert({1, day, "NF", u"DOC-VISTO"_s, u"x"_s});
    auto form = create();
    EXPECT_EQ(form->B_Visualizar->text(), u"&Visualizar"_s);
    int pages = -1;
    // These start values cannot pass the checks unless the preview dialog really ran.
    QPageSize::PageSizeId size = QPageSize::Custom;
    ui_.onModal = [&](QDialog& dialog) {
        auto& preview = dynamic_cast<QPrintPreviewDialog&>(dialog);
        auto* widget = preview.findChild<QPrintPreviewWidget*>();
        EXPECT_NE(widget, nullptr);
        if (widget) {
            // Lays out the pages before they are counted.
            widget->updatePreview();
            pages = widget->pageCount();
        }
        size = preview.printer()->pageLayout().pageSize().id();
        // Rejected closes the preview without printing.
        return int(QDialog::Rejected);
    };
    form->B_Visualizar->click();
    EXPECT_TRUE(ui_.messages.isEmpty()) << ui_.texts().join(u'\n').toStdString();
    // One row fits on one A4 page.
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(size, QPageSize::A4);
}

}  // namespace
}  // namespace norva::test
