// The review window's export through its save dialog and its print preview.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolButton>
#include <memory>

#include "SuiteLibraryTest.h"
#include "posting/U_ProcessarContabilizacaoInconsistencia.h"

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;
using posting::TF_ProcessarContabilizacaoInconsistencia;

class ReviewExportTest : public SuiteLibraryTest {
protected:
    std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia> create()
    {
        return std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia>(
            application_->createForm(posting::F_ProcessarContabilizacaoInconsistencia));
    }

    QByteArray read(const QString& name) const
    {
        QFile file(out_.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    const QDate day{2024, 3, 15};
};

TEST_F(ReviewExportTest, TheSaveDialogChoosesTheFileAndItsType)
{
    insert({1, day, "NF", u"DOC-1"_s, u"primeira"_s, 42});
    auto form = create();
    EXPECT_EQ(form->B_Exportar->text(), u"E&xportar"_s);
    const QString csv = u"Texto separado por vírgulas (*.csv)"_s;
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
        ui_.onModal = [&](QDialog& dialog) {
            auto& save = dynamic_cast<QFileDialog&>(dialog);
            EXPECT_EQ(save.acceptMode(), QFileDialog::AcceptSave);
            EXPECT_EQ(save.nameFilters(), (QStringList{xlsx, csv}));
            // It opens in the user's folders, not the host's working folder.
            EXPECT_TRUE(save.directory().absolutePath().startsWith(QDir::homePath()))
                << save.directory().absolutePath().toStdString();
            save.selectNameFilter(c.filter);
            emit save.filterSelected(c.filter);
            save.setDirectory(out_.path());
            save.selectFile(out_.filePath(c.typed));
            return c.answer;
        };
        form->B_Exportar->click();
        EXPECT_TRUE(ui_.messages.isEmpty()) << ui_.texts().join(u'\n').toStdString();
        if (c.written.isEmpty()) {
            EXPECT_FALSE(QFile::exists(out_.filePath(c.typed)));
            continue;
        }
        const QByteArray written = read(c.written);
        if (c.written.endsWith(u".csv"_s))
            EXPECT_TRUE(written.contains("1,2024-03-15,42,NF,DOC-1,primeira")) << written.toStdString();
        else
            EXPECT_TRUE(written.startsWith("PK")) << "not a zip";
    }
}

TEST_F(ReviewExportTest, CsvCellsComeBackAsTheyWere)
{
    // Separators, quotes and line breaks stay inside their cell; a text a
    // spreadsheet would run as a formula is kept as text.
    insert({1, day, "NF", u"A,B"_s, u"diz \"olá\"\nsegunda linha"_s});
    insert({1, day.addDays(1), nullptr, u"=HYPERLINK(\"x\")"_s, u"+1"_s});
    auto form = create();
    ui_.onModal = [&](QDialog& dialog) {
        dynamic_cast<QFileDialog&>(dialog).selectFile(out_.filePath(u"linhas.csv"_s));
        return int(QDialog::Accepted);
    };
    form->B_Exportar->click();
    EXPECT_EQ(QString::fromUtf8(read(u"linhas.csv"_s)),
              u"Empresa,Data,Chave,Espécie,Documento,Descrição\r\n"
              u"1,2024-03-15,,NF,\"A,B\",\"diz \"\"olá\"\"\nsegunda linha\"\r\n"
              u"1,2024-03-16,,,\"'=HYPERLINK(\"\"x\"\")\",\"'+1\"\r\n"_s);
}

TEST_F(ReviewExportTest, VisualizarPreviewsTheReport)
{
    insert({1, day, "NF", u"DOC-VISTO"_s, u"x"_s});
    auto form = create();
    EXPECT_EQ(form->B_Visualizar->text(), u"&Visualizar"_s);
    int pages = -1;
    QPageSize::PageSizeId size = QPageSize::Custom;
    ui_.onModal = [&](QDialog& dialog) {
        auto& preview = dynamic_cast<QPrintPreviewDialog&>(dialog);
        auto* widget = preview.findChild<QPrintPreviewWidget*>();
        EXPECT_NE(widget, nullptr);
        if (widget) {
            widget->updatePreview();
            pages = widget->pageCount();
        }
        size = preview.printer()->pageLayout().pageSize().id();
        return int(QDialog::Rejected);
    };
    form->B_Visualizar->click();
    EXPECT_TRUE(ui_.messages.isEmpty()) << ui_.texts().join(u'\n').toStdString();
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(size, QPageSize::A4);
}

}  // namespace
}  // namespace norva::test
