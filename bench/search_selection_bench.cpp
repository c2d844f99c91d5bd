// Ticking in the multi-select search dialog at scale: select all, clear all
// and invert over every row of a large query, each on a freshly opened dialog
// (so each reads the rest of the rows as well), against fetching the same
// rows once through the same query and model. Ticks live in memory: an
// operation should cost about one pass over the rows, not an edit and a
// repaint per row.
//
// NORVA_BENCH_SEARCH_ROWS sets the number of rows (default 100000). The run
// ends with the ratio of each operation to the fetch (target <= 2).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QToolButton>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "data/DataModule_Library.h"
#include "data/Query.h"
#include "forms/GridModel.h"
#include "forms/UserInterface.h"
#include "DialogOperator.h"
#include "LoadedLibrary.h"
#include "Timings.h"
#include "search/C_PesquisaGlobal5Report.h"
#include "search/DBGrid.h"

namespace {

using namespace Qt::StringLiterals;
using norva::search::TF_PesquisaGlobal5Report;

int rowCount()
{
    const char* text = std::getenv("NORVA_BENCH_SEARCH_ROWS");
    return text ? std::max(1000, std::atoi(text)) : 100'000;
}

// Every movement of the demo data, a selection column first.
const QString movements = u"SELECT 0 SEL, ID_INTEGRACAO_CONTABIL, DATA_MOVIMENTO, ESPECIE, DOCUMENTO, VALOR, "
                          u"HISTORICO FROM NORVA_FIS.INTEGRACAO_CONTABIL"_s;

// The library loaded on a demo database with the given number of movements,
// its dialogs answered by the operator.
struct Library : norva::bench::LoadedLibrary {
    norva::bench::DialogOperator user;
    norva::forms::UserInterface* previous = nullptr;

    explicit Library(int rows) : LoadedLibrary(norva::suite::DemoData{1, rows})
    {
        previous = norva::forms::installUserInterface(&user);
    }

    ~Library() override { norva::forms::installUserInterface(previous); }
};

Library& library()
{
    static Library instance(rowCount());
    return instance;
}

norva::bench::Timings timings;

// The dialog's rows read once: its own statement, query and model.
void fetchOnce(benchmark::State& state, const std::string& name)
{
    library();
    timings.measure(state, name, [] {}, [] {
        norva::data::Query query;
        query.setSql({u"SELECT T.*  FROM ("_s, movements, u") T "_s});
        norva::forms::GridModel rows(query);
        query.open();
        rows.fetchAll();
        benchmark::DoNotOptimize(rows.rowCount());
    });
}

// One click of a selection button on a dialog just opened on every row,
// with the grid repainted afterwards.
void tick(benchmark::State& state, const std::string& name, QToolButton* TF_PesquisaGlobal5Report::*button)
{
    Library& lib = library();
    TF_PesquisaGlobal5Report& dialog = *norva::search::C_PesquisaGlobal5Report::F_PesquisaGlobal5Report;
    for (auto _ : state) {
        double elapsed = 0;
        lib.user.steps = [&](QDialog&) {
            const norva::bench::Stopwatch watch;
            (dialog.*button)->click();
            QCoreApplication::processEvents();
            elapsed = watch.seconds();
            if (dialog.DBGrid1->model()->rowCount() != rowCount())
                throw std::runtime_error("not every row was ticked");
        };
        dialog.parametrosPesquisa.Sql = movements;
        dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
        dialog.Open();
        timings.record(state, name, elapsed);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const std::string rows = std::to_string(rowCount());
    const std::string fetch = "fetch_once/" + rows;
    const std::map<std::string, QToolButton* TF_PesquisaGlobal5Report::*> operations{
        {"select_all/" + rows, &TF_PesquisaGlobal5Report::b_SelecionarTodos},
        {"clear_all/" + rows, &TF_PesquisaGlobal5Report::b_DesmarcarTodos},
        {"invert/" + rows, &TF_PesquisaGlobal5Report::b_InverterSelecao},
    };
    benchmark::RegisterBenchmark(fetch.c_str(), [fetch](benchmark::State& s) { fetchOnce(s, fetch); })
        ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
    for (const auto& [name, button] : operations) {
        benchmark::RegisterBenchmark(name.c_str(), [name, button](benchmark::State& s) { tick(s, name, button); })
            ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (timings.mean(fetch) > 0) {
        for (const auto& [name, button] : operations) {
            if (timings.mean(name) > 0)
                std::printf("%s vs fetching the rows once: %.2f (target <= 2)\n", name.c_str(),
                            timings.mean(name) / timings.mean(fetch));
        }
    }
    library().application.reset();
    return 0;
}
