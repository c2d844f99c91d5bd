// The search dialogs at scale: the multi-select dialog opened on a statement
// whose order an index serves, with a hundredth of the rows and with all of
// them (the grid reads as it scrolls, so the first rows should come about as
// fast), and the memory the dialog holds after "select all" on every row.
//
// NORVA_BENCH_FIRST_ROWS sets the largest size (default 1000000). The run
// ends with the ratio of the openings (target <= 1.5) and the peak memory
// (target for a million rows <= 364 MB, half of what a QVariant per value
// took).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QRegularExpression>
#include <QToolButton>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

#include "forms/UserInterface.h"
#include "DialogOperator.h"
#include "LoadedLibrary.h"
#include "Timings.h"
#include "search/C_PesquisaGlobal5Report.h"
#include "search/DBGrid.h"

namespace {

using namespace Qt::StringLiterals;
using norva::search::TF_PesquisaGlobal5Report;

int largestSize()
{
    const char* text = std::getenv("NORVA_BENCH_FIRST_ROWS");
    return text ? std::max(10'000, std::atoi(text)) : 1'000'000;
}

// The movements up to `last`, in the order of their key.
QString movements(int last)
{
    return u"SELECT 0 SEL, ID_INTEGRACAO_CONTABIL, DATA_MOVIMENTO, ESPECIE, DOCUMENTO, VALOR, HISTORICO "
           u"FROM NORVA_FIS.INTEGRACAO_CONTABIL WHERE ID_INTEGRACAO_CONTABIL <= %1 ORDER BY ID_INTEGRACAO_CONTABIL"_s
        .arg(last);
}

struct Library : norva::bench::LoadedLibrary {
    norva::bench::DialogOperator user;
    norva::forms::UserInterface* previous = nullptr;

    Library() : LoadedLibrary(norva::suite::DemoData{1, largestSize()})
    {
        previous = norva::forms::installUserInterface(&user);
    }

    ~Library() override { norva::forms::installUserInterface(previous); }
};

Library& library()
{
    static Library instance;
    return instance;
}

// Opens the multi-select dialog on the movements up to `last` and runs
// `steps` once it shows.
void openDialog(int last, const std::function<void()>& steps)
{
    Library& lib = library();
    TF_PesquisaGlobal5Report& dialog = *norva::search::C_PesquisaGlobal5Report::F_PesquisaGlobal5Report;
    lib.user.steps = [&](QDialog&) { steps(); };
    dialog.parametrosPesquisa.Sql = movements(last);
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    dialog.Open();
}

// Kilobytes of one line of /proc/self/status ("VmRSS", "VmHWM").
double statusKilobytes(const char* name)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        throw std::runtime_error("no /proc/self/status");
    const QRegularExpression line(QLatin1String(name) + u":\\s+(\\d+) kB"_s);
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(status.readAll()));
    if (!match.hasMatch())
        throw std::runtime_error(std::string("no ") + name);
    return match.captured(1).toDouble();
}

norva::bench::Timings timings;

void firstRows(benchmark::State& state, int last, const std::string& name)
{
    TF_PesquisaGlobal5Report& dialog = *norva::search::C_PesquisaGlobal5Report::F_PesquisaGlobal5Report;
    for (auto _ : state) {
        double elapsed = 0;
        const norva::bench::Stopwatch watch;
        openDialog(last, [&] {
            const QAbstractItemModel& model = *dialog.DBGrid1->model();
            for (int row = 0; row < std::min(30, model.rowCount()); ++row)
                benchmark::DoNotOptimize(model.index(row, 2).data());
            elapsed = watch.seconds();
        });
        timings.record(state, name, elapsed);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const int large = largestSize();
    const int small = large / 100;
    const std::string firstSmall = "first_rows/" + std::to_string(small);
    const std::string firstLarge = "first_rows/" + std::to_string(large);
    library();
    benchmark::RegisterBenchmark(firstLarge.c_str(), [large, firstLarge](benchmark::State& s) { firstRows(s, large, firstLarge); })
        ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(firstSmall.c_str(), [small, firstSmall](benchmark::State& s) { firstRows(s, small, firstSmall); })
        ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (timings.mean(firstSmall) > 0 && timings.mean(firstLarge) > 0)
        std::printf("search dialog first rows, %d / %d rows: %.2f (target <= 1.5)\n", large, small,
                    timings.mean(firstLarge) / timings.mean(firstSmall));

    // Last, as the peak is the process's: what "select all" on every row adds
    // to the memory the process held before the dialog opened.
    TF_PesquisaGlobal5Report& dialog = *norva::search::C_PesquisaGlobal5Report::F_PesquisaGlobal5Report;
    const double before = statusKilobytes("VmRSS");
    QFile clearRefs(u"/proc/self/clear_refs"_s);  // resets the peak to the present size
    if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1)
        throw std::runtime_error("cannot reset the peak memory");
    clearRefs.close();
    double held = 0;
    openDialog(large, [&] {
        dialog.b_SelecionarTodos->click();
        QCoreApplication::processEvents();
        if (dialog.DBGrid1->model()->rowCount() != large)
            throw std::runtime_error("not every row was ticked");
        held = statusKilobytes("VmRSS");
    });
    std::printf("multi-select dialog, select all on %d rows: peak %.0f MB (target <= 364 MB at 1000000 rows), "
                "%.0f MB held after it, over the %.0f MB held before\n",
                large, (statusKilobytes("VmHWM") - before) / 1024.0, (held - before) / 1024.0, before / 1024.0);
    library().application.reset();
    return 0;
}
