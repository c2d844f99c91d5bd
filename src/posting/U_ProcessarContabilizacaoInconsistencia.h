#pragma once

#include <QLocale>
#include <QPointer>
#include <QString>
#include <optional>

#include "data/Query.h"
#include "forms/C_Form5.h"
#include "forms/GridModel.h"
#include "posting/PostingRun.h"
#include "report/Report.h"

class QLabel;
class QPrinter;
class QTabWidget;
class QTableView;
class QToolButton;

namespace norva::forms {
class GridFooter;
}

namespace norva::posting {

class PostingForecastPage;

// "Inconsistências Contábeis": the rows of the inconsistency table in a grid
// with their count, and their printed report.
//
// Callers create it with LibraryApplication::createForm (the constructor opens
// Q_Inconsistencia and throws DatabaseError when it cannot: then there is no
// form; FormCreate sets the default header texts), close and reopen
// Q_Inconsistencia to read the rows as they are now, optionally set
// sEmpresaContabil and sPeriodoContabil, show it modally through the user
// interface (or not, e.g. when Q_Inconsistencia.isEmpty()) and release it
// with deleteLater(), also after a failure. Callers that know more of the
// rows' scope set the branch and origin texts and the outcome too: the
// heading above the list and the report's header show them.
class TF_ProcessarContabilizacaoInconsistencia : public forms::TF_Single_Form5 {
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);

    // The base's creation, then the header defaults: the current company's
    // name and the server's day twice, joined by " a ".
    void FormCreate() override;
    void FormShow() override;
    // "&Imprime", "&Visualizar" and "E&xportar" act on the page shown: the
    // inconsistencies or the postings foreseen.
    //
    // The print dialog (printer, copies, pages, a PDF file), then the report.
    void B_ImprimeClick();
    // A save dialog proposing a name with the rows' scope in the folder used
    // last, then the page's rows as CSV, XLSX or its report as PDF, by the
    // type chosen.
    void B_ExportarClick();
    // Qt's print preview of the report, from which it can be printed.
    void B_VisualizarClick();
    // Before each printing: the header takes the texts.
    void RelatorioBeforePrint();

    // Prints the report of the page shown on `printer` (A4 portrait and the
    // report's margins are set on it); for tests and the bench, e.g. a PDF
    // printer.
    void printTo(QPrinter& printer);

    // Adds the second page, "Lançamentos previstos", with what a simulated
    // run would post, and its report; the first page stays the grid of
    // inconsistencies.
    void setForecast(const PostingTotals& totals);
    // The postings foreseen are the page shown.
    bool forecastShown() const;
    // The name proposed for a file of the page shown, without its suffix:
    // what it holds and the rows' scope ("inconsistencias_empresa01_
    // 2024-12-01_a_2025-01-31").
    QString proposedFileName() const;

    QString sEmpresaContabil;
    QString sPeriodoContabil;
    // Empty when the caller does not know them.
    QString sFilialContabil;
    QString sOrigemContabil;

    // What became of the run whose rows are listed.
    enum class Outcome {
        Stored,         // the rows in the table, as a run or a check left them
        Simulated,      // a run made and undone to show what it would leave
        NothingPosted,  // an online posting undone because of the rows
    };
    Outcome outcome = Outcome::Stored;

    // The rows' scope, one line: the texts set, labelled.
    QString scopeText() const;
    // What the outcome means for the user; empty for stored rows.
    QString outcomeText() const;

    QWidget* ToolButton1;
    QToolButton* B_Imprime;
    QToolButton* B_Visualizar;
    QToolButton* B_Exportar;
    // Above the pages: the scope and the outcome, as set when shown.
    QLabel* Cabecalho;
    QTableView* cxGrid1DBTableView1;
    forms::GridFooter* cxGrid1DBTableView1Footer;
    // The grid page and, after a simulated run, the would-be postings; the
    // tabs show only when there are two pages.
    QTabWidget* Paginas;
    PostingForecastPage* LancamentosPrevistos = nullptr;
    data::Query Q_Inconsistencia;
    // The grid's rows, which the report prints as well.
    forms::GridModel DS_Inconsistencia;
    report::Report Relatorio;
    // The report of the second page, once there is one.
    std::optional<report::Report> RelatorioPrevisto;

private:
    QString countRows(const QLocale& locale);
    // The report of the page shown, set up for `printer`.
    report::Report& pageReport(QPrinter& printer);
    void print(QPrinter& printer);
    // Writes the report of the page shown as a PDF file.
    void savePdf(const QString& path);

    int printedRows_ = 0;  // of the printing under way
    std::optional<PostingTotals> forecast_;
};

// The instance while one exists.
extern QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;

}  // namespace norva::posting
