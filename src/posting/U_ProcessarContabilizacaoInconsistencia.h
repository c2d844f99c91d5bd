#pragma once

#include <QLocale>
#include <QPointer>
#include <QString>

#include "data/Query.h"
#include "forms/C_Form5.h"
#include "forms/GridModel.h"
#include "report/Report.h"

class QPrinter;
class QTabWidget;
class QTableView;
class QToolButton;

namespace norva::forms {
class GridFooter;
}

namespace norva::posting {

class PostingForecastPage;
struct PostingTotals;

// "Inconsistências Contábeis": the rows of the inconsistency table in a grid
// with their count, and their printed report.
//
// Callers create it with LibraryApplication::createForm (the constructor opens
// Q_Inconsistencia and throws DatabaseError when it cannot: then there is no
// form; FormCreate sets the default header texts), close and reopen
// Q_Inconsistencia to read the rows as they are now, optionally set
// sEmpresaContabil and sPeriodoContabil, show it modally through the user
// interface (or not, e.g. when Q_Inconsistencia.isEmpty()) and release it
// with deleteLater(), also after a failure.
class TF_ProcessarContabilizacaoInconsistencia : public forms::TF_Single_Form5 {
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);

    // The base's creation, then the header defaults: the current company's
    // name and the server's day twice, joined by " a ".
    void FormCreate() override;
    void FormShow() override;
    // The print dialog (printer, copies, pages, a PDF file), then the report.
    void B_ImprimeClick();
    // A save dialog, then the rows as CSV or XLSX by the type chosen.
    void B_ExportarClick();
    // Qt's print preview of the report, from which it can be printed.
    void B_VisualizarClick();
    // Before each printing: the header takes the two texts.
    void RelatorioBeforePrint();

    // Prints the report on `printer` (A4 portrait and the report's margins are
    // set on it); for tests and the bench, e.g. a PDF printer.
    void printTo(QPrinter& printer);

    // Adds the second page, "Lançamentos previstos", with what a simulated
    // run would post; the first page stays the grid of inconsistencies.
    void setForecast(const PostingTotals& totals);

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    QWidget* ToolButton1;
    QToolButton* B_Imprime;
    QToolButton* B_Visualizar;
    QToolButton* B_Exportar;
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

private:
    QString countRows(const QLocale& locale);
    void print(QPrinter& printer);
};

// The instance while one exists.
extern QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;

}  // namespace norva::posting
