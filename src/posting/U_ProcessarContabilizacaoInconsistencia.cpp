#include "posting/U_ProcessarContabilizacaoInconsistencia.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QShortcut>
#include <QFileDialog>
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
#include "posting/ForecastExport.h"
#include "posting/ForecastText.h"
#include "posting/InconsistencyExport.h"
#include "posting/PostingStatements.h"
#include "posting/PostingForecastPage.h"
#include "posting/RelatorioInconsistencias.h"
#include "posting/RelatorioLancamentosPrevistos.h"
#include "posting/SaveFolder.h"

namespace norva::posting {

QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;

namespace {

using namespace Qt::StringLiterals;
using forms::guarded;

QString shortDateFormat()
{
    return forms::Framework::instance()->shortDateFormat();
}

const QList<forms::GridModel::Column> gridColumns = {
    {u"CODIGO_EMPRESA"_s, u"Empresa"_s}, {u"DATA"_s, u"Data"_s},           {u"CHAVE"_s, u"Chave"_s},
    {u"ESPECIE"_s, u"Espécie"_s},        {u"DOCUMENTO"_s, u"Documento"_s}, {u"DESCRICAO"_s, u"Descrição"_s},
};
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
    Paginas->setTabBarAutoHide(true);
    Paginas->addTab(gridPage, u"I&nconsistências"_s);
    Cabecalho = new QLabel(clientArea());
    Cabecalho->setObjectName(u"Cabecalho"_s);
    Cabecalho->setTextFormat(Qt::PlainText);
    Cabecalho->setWordWrap(true);
    Cabecalho->setContentsMargins(6, 4, 6, 4);
    auto* pages = new QVBoxLayout(clientArea());
    pages->setContentsMargins(0, 0, 0, 0);
    pages->setSpacing(0);
    pages->addWidget(Cabecalho);
    pages->addWidget(Paginas, 1);

    Relatorio.setBeforePrint([this] { RelatorioBeforePrint(); });
    // Ctrl+Tab and Ctrl+Shift+Tab turn the pages, as in any window of tabs.
    const auto turn = [this](int step) {
        Paginas->setCurrentIndex((Paginas->currentIndex() + step + Paginas->count()) % Paginas->count());
    };
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    connect(next, &QShortcut::activated, this, [turn] { turn(1); });
    auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
    connect(previous, &QShortcut::activated, this, [turn] { turn(-1); });
    cxGrid1DBTableView1Footer->setRunner([this](const std::function<void()>& work) { guarded(this, work)(); });
    // The count is written in the language the rows were opened in, whenever
    // it is worked out.
    connect(&Q_Inconsistencia, &data::Query::opened, this, [this] {
        cxGrid1DBTableView1Footer->setTextLater(0, [this, locale = QLocale()] { return countRows(locale); });
    });
    connect(&Q_Inconsistencia, &data::Query::closing, this, [this] { cxGrid1DBTableView1Footer->setText(0, {}); });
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
    return u"Total: "_s + locale.toString(qlonglong(query.fieldByName(u"qtde"_s).asFloat()));
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    TF_Single_Form5::FormCreate();
    sEmpresaContabil = data::GetNomeEmpresa(data::GetEmpresaAtual().toDouble());
    const QString inicio = data::GetDataServidor().date().toString(shortDateFormat());
    const QString fim = data::GetDataServidor().date().toString(shortDateFormat());
    sPeriodoContabil = inicio + u" a "_s + fim;
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow()
{
    TF_Single_Form5::FormShow();
    const QString outcome = outcomeText();
    Cabecalho->setText(outcome.isEmpty() ? scopeText() : scopeText() + u'\n' + outcome);
    QPalette palette = Cabecalho->palette();
    palette.setColor(QPalette::WindowText, outcome.isEmpty() ? QColor(Qt::black) : QColor(128, 0, 0));
    Cabecalho->setPalette(palette);
}

QString TF_ProcessarContabilizacaoInconsistencia::scopeText() const
{
    QStringList parts{u"Empresa: "_s + sEmpresaContabil};
    if (!sFilialContabil.isEmpty())
        parts << u"Filial: "_s + sFilialContabil;
    if (!sOrigemContabil.isEmpty())
        parts << u"Origem: "_s + sOrigemContabil;
    parts << u"Período: "_s + sPeriodoContabil;
    return parts.join(u"    "_s);
}

QString TF_ProcessarContabilizacaoInconsistencia::outcomeText() const
{
    switch (outcome) {
    case Outcome::Stored:
        break;
    case Outcome::Simulated:
        return u"SIMULAÇÃO — nada foi contabilizado"_s;
    case Outcome::NothingPosted:
        return u"Nada foi contabilizado: a empresa contabiliza online e o processamento foi desfeito por causa "
               u"das inconsistências abaixo."_s;
    }
    return {};
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    QPrinter printer(QPrinter::HighResolution);
    pageReport(printer);
    // Without a printer the dialog can only write a file: it proposes one.
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        printer.setOutputFileName(SaveFolder::proposedPath(proposedFileName() + u".pdf"_s));
    QPrintDialog dialog(&printer, this);
    if (forms::userInterface().showModal(dialog) != QDialog::Accepted)
        return;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        SaveFolder::remember(printer.outputFileName());
    print(printer);
}

void TF_ProcessarContabilizacaoInconsistencia::B_VisualizarClick()
{
    QPrinter printer(QPrinter::HighResolution);
    pageReport(printer);
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(u"Visualizar o relatório"_s);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) { print(*target); });
    forms::userInterface().showModal(preview);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ExportarClick()
{
    const QString csv = u"Texto separado por ponto e vírgula (*.csv)"_s;
    const QString xlsx = u"Pasta de trabalho do Excel (*.xlsx)"_s;
    const QString pdf = u"Documento PDF (*.pdf)"_s;
    const QString title = forecastShown() ? u"Exportar lançamentos previstos"_s : u"Exportar inconsistências"_s;
    QFileDialog dialog(this, title, SaveFolder::proposedPath(proposedFileName() + u".xlsx"_s),
                       xlsx + u";;"_s + csv + u";;"_s + pdf);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(u"xlsx"_s);
    const auto suffixOf = [&](const QString& filter) {
        return filter == csv ? u"csv"_s : filter == pdf ? u"pdf"_s : u"xlsx"_s;
    };
    // The suffix follows the type chosen, so that the file is what it says.
    connect(&dialog, &QFileDialog::filterSelected, &dialog,
            [&](const QString& filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
    if (forms::userInterface().showModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString path = dialog.selectedFiles().constFirst();
    if (!isExportFile(path) && !path.endsWith(u".pdf"_s, Qt::CaseInsensitive))
        path += u'.' + suffixOf(dialog.selectedNameFilter());
    SaveFolder::remember(path);
    if (path.endsWith(u".pdf"_s, Qt::CaseInsensitive))
        savePdf(path);
    else if (forecastShown())
        exportForecast(path, *forecast_);
    else
        exportInconsistencies(path);
}

void TF_ProcessarContabilizacaoInconsistencia::savePdf(const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printTo(printer);
}

bool TF_ProcessarContabilizacaoInconsistencia::forecastShown() const
{
    return LancamentosPrevistos && Paginas->currentWidget() == LancamentosPrevistos;
}

QString TF_ProcessarContabilizacaoInconsistencia::proposedFileName() const
{
    QString contents = forecastShown() ? u"lancamentos-previstos"_s : u"inconsistencias"_s;
    if (!forecastShown() && outcome == Outcome::Simulated)
        contents = u"simulacao-"_s + contents;
    return fileName(contents, ScopeNames{sEmpresaContabil, sFilialContabil, sOrigemContabil, sPeriodoContabil},
                    shortDateFormat());
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    report::ReportLayout& layout = Relatorio.layout();
    layout.text(u"pplbEmpresa"_s).text = sEmpresaContabil;
    layout.text(u"pplbPeriodo"_s).text = sPeriodoContabil;
    layout.text(u"pplbFilial"_s).text = sFilialContabil;
    layout.text(u"pplbOrigem"_s).text = sOrigemContabil;
    layout.text(u"pplbSituacao"_s).text = outcomeText();
    layout.text(u"pplbQuantidade"_s).text = u"Inconsistências: "_s + QLocale().toString(printedRows_);
}

void TF_ProcessarContabilizacaoInconsistencia::printTo(QPrinter& printer)
{
    pageReport(printer);
    print(printer);
}

report::Report& TF_ProcessarContabilizacaoInconsistencia::pageReport(QPrinter& printer)
{
    report::Report& shown = forecastShown() ? *RelatorioPrevisto : Relatorio;
    shown.setUp(printer);
    return shown;
}

void TF_ProcessarContabilizacaoInconsistencia::setForecast(const PostingTotals& totals)
{
    delete LancamentosPrevistos;
    forecast_ = totals;
    LancamentosPrevistos = new PostingForecastPage(*forecast_, Paginas);
    Paginas->addTab(LancamentosPrevistos, u"&Lançamentos previstos"_s);
    RelatorioPrevisto.emplace(relatorioLancamentosPrevistos(shortDateFormat(), *forecast_));
    RelatorioPrevisto->setBeforePrint([this] {
        report::ReportLayout& layout = RelatorioPrevisto->layout();
        layout.text(u"pplbEmpresa"_s).text = sEmpresaContabil;
        layout.text(u"pplbPeriodo"_s).text = sPeriodoContabil;
        layout.text(u"pplbFilial"_s).text = sFilialContabil;
        layout.text(u"pplbOrigem"_s).text = sOrigemContabil;
        layout.text(u"pplbSituacao"_s).text = u"SIMULAÇÃO — nada foi contabilizado"_s;
    });
}

void TF_ProcessarContabilizacaoInconsistencia::print(QPrinter& printer)
{
    if (forecastShown()) {
        ForecastRows rows(*forecast_);
        RelatorioPrevisto->print(printer, rows);
        return;
    }
    // On paper by date, then key.
    forms::GridReportRows rows(DS_Inconsistencia, {u"DATA"_s, u"CHAVE"_s});
    printedRows_ = rows.count();
    Relatorio.print(printer, rows);
}

}  // namespace norva::posting
