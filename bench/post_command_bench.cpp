// What the unattended run costs over the posting procedure it drives: one
// year of company 1 posted by `norva-post` (a process of its own: the
// handoff, the scope check against the screen's lists, the pre-checks, the
// procedure, the summary's counts) against the procedure called alone on the
// same database in the same run, each on an emptied journal.
//
// NORVA_BENCH_MOVEMENTS sets the demo's size (default 1000000); the run ends
// with the ratio of the two times (target: at most 1.2).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/wait.h>

#include "norva/engine/Connection.h"
#include "norva/engine/Session.h"
#include "norva/suite/Database.h"
#include "DemoDatabase.h"
#include "Timings.h"

namespace {

using namespace Qt::StringLiterals;
using namespace norva::bench;

Timings timings;

void runCommand()
{
    const std::string command = "'" NORVA_POST_PATH "' --database '" + benchDatabasePath().toStdString() +
                                "' --company 1 --from 2025-01-01 --to 2025-12-31 >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // 3: completed with inconsistencies left, as the demo data has them.
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 3))
        throw std::runtime_error("norva-post failed: " + command);
}

// The demo database; the structure revalidation the command runs first is
// done once here, so that both sides post the same movements.
std::shared_ptr<norva::engine::Connection> database()
{
    static std::shared_ptr<norva::engine::Connection> connection = [] {
        norva::suite::createDatabase(benchDatabasePath(), demoOptions());
        runCommand();
        return norva::engine::Connection::open(benchDatabasePath(), norva::engine::Session::defaultSession());
    }();
    return connection;
}

void callProcedure(norva::engine::Connection& c)
{
    c.execute(u"BEGIN norva_fis.pkg_contabilizacao.gera_contabilizacao(1, 0, :data_inicial, :data_final, 0); "
              u"commit; END;"_s,
              {{u"data_inicial"_s, QDate(2025, 1, 1)}, {u"data_final"_s, QDateTime(QDate(2025, 12, 31), QTime(0, 0))}});
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::RegisterBenchmark("post/procedure", [](benchmark::State& state) {
        auto c = database();
        timings.measure(state, "procedure", [&] { clearJournal(*c); }, [&] { callProcedure(*c); });
    })->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("post/norva-post", [](benchmark::State& state) {
        auto c = database();
        timings.measure(state, "command", [&] { clearJournal(*c); }, runCommand);
    })->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();

    const double procedure = timings.mean("procedure"), command = timings.mean("command");
    std::printf("movements: %lld\n", static_cast<long long>(movementCount()));
    if (procedure > 0 && command > 0)
        std::printf("norva-post / procedure ratio: %.2f (target <= 1.2)\n", command / procedure);
    benchmark::Shutdown();
    return 0;
}
