/*
 * Shows the rows of the inconsistency table in a grid with a counting footer, prints them as the
 * inconsistency report, and exports them to CSV or XLSX. `Q_Inconsistencia` feeds the grid through
 * `DS_Inconsistencia`, and the report reads the same model when printing. The footer count comes
 * from its own query, worked out each time `Q_Inconsistencia` opens. `sEmpresaContabil` and
 * `sPeriodoContabil` get defaults in `FormCreate` and can be overwritten by the caller. They are
 * copied into the report's `pplbEmpresa` and `pplbPeriodo` just before each print. `setForecast`
 * adds a second tab with the forecast page.
 */
#include "posting/U_ProcessarContabilizacaoInconsistencia.h"

#include <QHeaderView>
#include <QLocale>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/Norva.h"
#include "data/Query.h"
#include "forms/GridCells.h"
#include "forms/GridFooter.h"
#include "forms/GridReportRows.h"
#include "forms/UserInterface.h"
#include "forms/Framework.h"
#include "posting/InconsistencyExport.h"
#include "posting/PostingStatements.h"
#include "posting/PostingForecastPage.h"
#include "posting/RelatorioInconsistencias.h"

namespace norva::posting {

QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;

namespace {

using namespace Qt::StringLiterals;
using forms::guarded;

QString shortDateFormat()
{
    return forms::Framework::instance()->shortDateFormat();
}

// Six columns for five widths. The last column, Descrição, takes the rest through
// `setStretchLastSection`.
const QList<forms::GridModel::Column> gridColumns = {
    {u"CODIGO_EMPRESA"_s, u"Empresa"_s}, {u"DATA"_s, u"Data"_s},           {u"CHAVE"_s, u"Chave"_s},
    {u"ESPECIE"_s, u"Espécie"_s},        {u"DOCUMENTO"_s, u"Documento"_s}, {u"DESCRICAO"_s, u"Descrição"_s},
};
// Widths apply to columns 0 to 4, from Empresa to Documento.
const int gridWidths[] = {76, 74, 69, 126, 146};

}  // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent),
      DS_Inconsistencia(Q_Inconsistencia, gridColumns),
      Relatorio(relatorioInconsistencias(shortDateFormat()))
{
    setObjectName(u"F_ProcessarContabilizacaoInconsistencia"_s);
    setWindowTitle(u"Inconsistências Contábeis"_s);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(885, 560);

    // An empty 8 × 26 widget placed before the buttons as spacing.
    ToolButton1 = new QWidget(ToolBar1);
    ToolButton1->setObjectName(u"ToolButton1"_s);
    ToolButton1->setFixedSize(8, 26);
    ToolBar1->addWidget(ToolButton1);
    B_Imprime = addToolButton(u"B_Imprime"_s, u"&Imprime"_s, u"Imprimir o relatório"_s);
    B_Imprime->setFixedSize(65, 26);
    connect(B_Imprime, &QToolButton::clicked, this, guarded(this, [this] { B_ImprimeClick(); }));
    B_Visualizar = addToolButton(u"B_Visualizar"_s, u"&Visualizar"_s, u"Visualizar o relatório antes de imprimir"_s);
    connect(B_Visualizar, &QToolButton::clicked, this, guarded(this, [this] { B_VisualizarClick(); }));
    B_Exportar = addToolButton(u"B_Exportar"_s, u"E&xportar"_s, u"Exportar as inconsistências para uma planilha"_s);
    connect(B_Exportar, &QToolButton::clicked, this, guarded(this, [this] { B_ExportarClick(); }));

    cxGrid1DBTableView1 = new QTableView(clientArea());
    cxGrid1DBTableView1->setObjectName(u"cxGrid1DBTableView1"_s);
    cxGrid1DBTableView1->setModel(&DS_Inconsistencia);
    // The grid is read-only and selects one whole row at a time.
    cxGrid1DBTableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1DBTableView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1DBTableView1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1DBTableView1->setAlternatingRowColors(true);
    cxGrid1DBTableView1->verticalHeader()->hide();
    forms::showOneLinePerRow(*cxGrid1DBTableView1);
    QHeaderView* header = cxGrid1DBTableView1->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setStretchLastSection(true);
    for (int column = 0; column < int(std::size(gridWidths)); ++column)
        header->resizeSection(column, gridWidths[column]);
    cxGrid1DBTableView1Footer = new forms::GridFooter(*cxGrid1DBTableView1, clientArea());

    auto* gridPage = new QWidget(clientArea());
    auto* layout = new QVBoxLayout(gridPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(cxGrid1DBTableView1, 1);
    layout->addWidget(cxGrid1DBTableView1Footer);
    Paginas = new QTabWidget(clientArea());
    Paginas->setObjectName(u"Paginas"_s);
    Paginas->setDocumentMode(true);
    // With only the grid tab, the tab bar stays hidden. It appears once `setForecast` adds the
    // second page.
    Paginas->setTabBarAutoHide(true);
    Paginas->addTab(gridPage, u"Inconsistências"_s);
    auto* pages = new QVBoxLayout(clientArea());
    pages->setContentsMargins(0, 0, 0, 0);
    pages->addWidget(Paginas);

    Relatorio.setBeforePrint([this] { RelatorioBeforePrint(); });
    // Work the footer runs later goes through `guarded` with this form.
    cxGrid1DBTableView1Footer->setRunner([this](const std::function<void()>& work) { guarded(this, work)(); });
    // The count is written in the language the rows were opened in, whenever
    // it is worked out.
    connect(&Q_Inconsistencia, &data::Query::opened, this, [this] {
        // The locale is captured when the rows open. The count itself runs later, inside
        // `setTextLater`.
        cxGrid1DBTableView1Footer->setTextLater(0, [this, locale = QLocale()] { return countRows(locale); });
    });
    // Cleared on closing, so a reopen never shows the previous count.
    connect(&Q_Inconsistencia, &data::Query::closing, this, [this] { cxGrid1DBTableView1Footer->setText(0, {}); });
    // Opened once at construction. `prepareReview` on the processing screen reopens it.
    Q_Inconsistencia.setSql(statements::inconsistenciasSql);
    Q_Inconsistencia.open();
}

// The footer's count of company codes, over every row, not only those the
// grid has read so far.
QString TF_ProcessarContabilizacaoInconsistencia::countRows(const QLocale& locale)
{
    data::Query query;
    query.setSql(statements::contagemInconsistenciasSql);
    query.open();
    // The count arrives as a float and is shown as a whole number in the locale. For example, 1234
    // under a Brazilian Portuguese locale gives "Total: 1.234".
    return u"Total: "_s + locale.toString(qlonglong(query.fieldByName(u"qtde"_s).asFloat()));
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    TF_Single_Form5::FormCreate();
    sEmpresaContabil = data::GetNomeEmpresa(data::GetEmpresaAtual().toDouble());
    // Both ends are the server's date, so the default period is a single day, such as "05/03/2025
    // a 05/03/2025".
    const QString inicio = data::GetDataServidor().date().toString(shortDateFormat());
    const QString fim = data::GetDataServidor().date().toString(shortDateFormat());
    sPeriodoContabil = inicio + u" a "_s + fim;
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow()
{
    TF_Single_Form5::FormShow();
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    // The report's page set-up is applied before the dialog, so the dialog opens with the report's
    // page.
    QPrinter printer(QPrinter::HighResolution);
    Relatorio.setUp(printer);
    QPrintDialog dialog(&printer, this);
    if (forms::userInterface().showModal(dialog) == QDialog::Accepted)
        print(printer);
}

void TF_ProcessarContabilizacaoInconsistencia::B_VisualizarClick()
{
    QPrinter printer(QPrinter::HighResolution);
    Relatorio.setUp(printer);
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(u"Visualizar o relatório"_s);
    // The preview repaints by calling `print` every time it requests pages.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) { print(*target); });
    forms::userInterface().showModal(preview);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ExportarClick()
{
    const QString csv = u"Texto separado por ponto e vírgula (*.csv)"_s;
    const QString xlsx = u"Pasta de trabalho do Excel (*.xlsx)"_s;
    // The user's documents, not the host program's working folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the documents folder is missing.
    if (!QDir(folder).exists())
        folder = QDir::homePath();
    QFileDialog dialog(this, u"Exportar inconsistências"_s, QDir(folder).filePath(u"inconsistencias.xlsx"_s),
                       xlsx + u";;"_s + csv);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(u"xlsx"_s);
    // The suffix follows the type chosen, so that the file is what it says.
    connect(&dialog, &QFileDialog::filterSelected, &dialog,
            [&](const QString& filter) { dialog.setDefaultSuffix(filter == csv ? u"csv"_s : u"xlsx"_s); });
    if (forms::userInterface().showModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString path = dialog.selectedFiles().constFirst();
    // A name that `isExportFile` rejects gets the chosen type's suffix. "lista" with the CSV type
    // chosen becomes "lista.csv".
    if (!isExportFile(path))
        path += dialog.selectedNameFilter() == csv ? u".csv"_s : u".xlsx"_s;
    exportInconsistencies(path);
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    // Runs before each print, so the heading shows the texts as they are at that moment, including
    // any set after construction.
    Relatorio.layout().text(u"pplbEmpresa"_s).text = sEmpresaContabil;
    Relatorio.layout().text(u"pplbPeriodo"_s).text = sPeriodoContabil;
}

void TF_ProcessarContabilizacaoInconsistencia::printTo(QPrinter& printer)
{
    // Applies the report's page set-up to a printer chosen elsewhere, then prints the grid's rows.
    Relatorio.setUp(printer);
    print(printer);
}

void TF_ProcessarContabilizacaoInconsistencia::setForecast(const PostingTotals& totals)
{
    // Deleting the previous page also removes its tab, so a second forecast replaces the first.
    // Deleting a null pointer does nothing.
    delete LancamentosPrevistos;
    LancamentosPrevistos = new PostingForecastPage(totals, Paginas);
    Paginas->addTab(LancamentosPrevistos, u"Lançamentos previstos"_s);
}

void TF_ProcessarContabilizacaoInconsistencia::print(QPrinter& printer)
{
    // The report rows come from the same model the grid shows, so print and screen list the same
    // rows.
    forms::GridReportRows rows(DS_Inconsistencia);
    Relatorio.print(printer, rows);
}

}  // namespace norva::posting
