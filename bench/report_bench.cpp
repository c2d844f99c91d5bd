// The inconsistency review at scale: printing its report to a PDF file for
// a tenth of the rows and for all of them (time per page should not grow with
// the report), and opening the review window with 100 rows and with all of
// them (the grid reads as it scrolls, so it should open about as fast).
//
// NORVA_BENCH_REPORT_ROWS sets the largest size (default 100000). The run ends
// with the two ratios (targets: per-page time <= 1.2, opening <= 1.5).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPrinter>
#include <QSqlQuery>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "data/DataModule_Library.h"
#include "LoadedLibrary.h"
#include "Timings.h"
#include "posting/U_ProcessarContabilizacaoInconsistencia.h"

namespace {

using namespace Qt::StringLiterals;
using norva::posting::TF_ProcessarContabilizacaoInconsistencia;

int largestSize()
{
    const char* text = std::getenv("NORVA_BENCH_REPORT_ROWS");
    return text ? std::max(100, std::atoi(text)) : 100'000;
}

// The library loaded on a suite database, working on the host's handle (the
// inconsistency table is private to that session).
struct Library : norva::bench::LoadedLibrary {
    int rows = -1;

    // Rows of a few kinds of descriptions, some over several lines.
    void fill(int count)
    {
        if (rows == count)
            return;
        QSqlDatabase db = norva::data::DataModule_Library->Database1.connection();
        db.transaction();
        QSqlQuery(db).exec(u"DELETE FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_s);
        QSqlQuery insert(db);
        insert.prepare(u"INSERT INTO NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, CHAVE, ESPECIE, "
                       u"DOCUMENTO, DATA, DESCRICAO_ERRO) VALUES (:e, :c, :s, :d, :t, :x)"_s);
        const QString descriptions[] = {
            u"Conta contábil de débito não informada para o movimento."_s,
            u"Histórico padrão inexistente para a origem do movimento; verifique a configuração da integração "
            u"contábil da empresa e da filial antes de processar novamente."_s,
            u"Conta de crédito inativa.\nConta de débito sem estrutura válida.\n\nRevise o plano de contas."_s,
        };
        for (int row = 0; row < count; ++row) {
            insert.bindValue(u":e"_s, 1 + row % 7);
            insert.bindValue(u":c"_s, 100000 + row);
            insert.bindValue(u":s"_s, row % 2 ? u"NF"_s : u"DUPLICATA"_s);
            insert.bindValue(u":d"_s, u"DOC%1"_s.arg(row));
            insert.bindValue(u":t"_s, QDate(2024, 1, 1).addDays(row % 365).startOfDay());
            insert.bindValue(u":x"_s, descriptions[row % 3]);
            if (!insert.exec())
                throw std::runtime_error("insert failed");
        }
        db.commit();
        rows = count;
    }
};

Library& library()
{
    static Library instance;
    return instance;
}

norva::bench::Timings timings;

std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia> createForm()
{
    return std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia>(
        library().application->createForm(norva::posting::F_ProcessarContabilizacaoInconsistencia));
}

void printReport(benchmark::State& state, int rows, const std::string& name)
{
    library().fill(rows);
    auto form = createForm();
    const QString path = library().dir.filePath(u"report.pdf"_s);
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        const norva::bench::Stopwatch watch;
        form->printTo(printer);
        timings.record(state, name, watch.seconds());
    }
    state.counters["rows"] = rows;
}

// The window shown and its first rows read, as when it opens on screen.
void showFirstRows(TF_ProcessarContabilizacaoInconsistencia& form)
{
    form.show();
    QCoreApplication::processEvents();
    const QAbstractItemModel& model = form.DS_Inconsistencia;
    for (int row = 0; row < std::min(30, model.rowCount()); ++row)
        benchmark::DoNotOptimize(model.index(row, 5).data());
}

void openReview(benchmark::State& state, int rows, const std::string& name)
{
    library().fill(rows);
    // One opening untimed, so that what the first window of the process pays
    // once (fonts, style) and the rows' pages read from the file are not
    // charged to whichever size runs first.
    showFirstRows(*createForm());
    for (auto _ : state) {
        const norva::bench::Stopwatch watch;
        auto form = createForm();
        showFirstRows(*form);
        timings.record(state, name, watch.seconds());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const int large = largestSize();
    const int small = large / 10;
    const std::string reportSmall = "report_pdf/" + std::to_string(small);
    const std::string reportLarge = "report_pdf/" + std::to_string(large);
    const std::string openSmall = "open_review/100";
    const std::string openLarge = "open_review/" + std::to_string(large);
    benchmark::RegisterBenchmark(reportSmall.c_str(), [small, reportSmall](benchmark::State& s) { printReport(s, small, reportSmall); })
        ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(reportLarge.c_str(), [large, reportLarge](benchmark::State& s) { printReport(s, large, reportLarge); })
        ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(openLarge.c_str(), [large, openLarge](benchmark::State& s) { openReview(s, large, openLarge); })
        ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(openSmall.c_str(), [openSmall](benchmark::State& s) { openReview(s, 100, openSmall); })
        ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Rows per page are the same at both sizes, so time per row is time per page.
    const double printSmall = timings.mean(reportSmall), printLarge = timings.mean(reportLarge);
    if (printSmall > 0 && printLarge > 0)
        std::printf("report per-page time, %d / %d rows: %.2f (target <= 1.2)\n", large, small,
                    (printLarge / large) / (printSmall / small));
    if (timings.mean(openSmall) > 0 && timings.mean(openLarge) > 0)
        std::printf("review opening, %d / 100 rows: %.2f (target <= 1.5)\n", large,
                    timings.mean(openLarge) / timings.mean(openSmall));
    library().application.reset();
    return 0;
}
