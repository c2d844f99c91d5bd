// What the posting procedure costs over writing its rows: a run of
// GERA_CONTABILIZACAO over every demo movement (each company's two years,
// all branches, all origins) against a raw INSERT ... SELECT of the same
// entries and lines into the same journal tables, with the same indexes, on
// the same database in the same run. Also: the time to build the demo
// database itself.
//
// NORVA_BENCH_MOVEMENTS sets the demo's size (default 1000000); the run ends
// with the ratio of posting time to raw time (target: at most 2).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <cstdio>
#include <memory>

#include "norva/engine/Connection.h"
#include "norva/engine/Session.h"
#include "norva/engine/Statement.h"
#include "norva/suite/Database.h"
#include "DemoDatabase.h"
#include "Timings.h"

namespace {

using namespace Qt::StringLiterals;
using namespace norva::bench;

Timings timings;

// The movements per second of a bench's iterations.
void countMovements(benchmark::State& state)
{
    state.counters["movements/s"] =
        benchmark::Counter(double(movementCount()) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The demo database, built once if the creation bench did not run.
std::shared_ptr<norva::engine::Connection> database()
{
    static std::shared_ptr<norva::engine::Connection> connection = [] {
        if (!QFile::exists(benchDatabasePath()))
            norva::suite::createDatabase(benchDatabasePath(), demoOptions());
        auto c = norva::engine::Connection::open(benchDatabasePath(), norva::engine::Session::defaultSession());
        // The online company would refuse its inconsistent movements and post
        // nothing; the bench posts everything that can be posted.
        c->execute(u"UPDATE NORVA.CONFIG_NORVA_EMPRESA SET CONTABILIZACAO_ONLINE = 0"_s);
        return c;
    }();
    return connection;
}

// One block posts every company and commits once, as the raw copy does.
void postEverything(norva::engine::Connection& c)
{
    QStringList calls;
    norva::engine::Statement list(c.shared_from_this(),
                                  u"SELECT DISTINCT CODIGO_EMPRESA FROM NORVA_FIS.INTEGRACAO_CONTABIL"_s);
    list.execute();
    while (list.next()) {
        calls << u"norva_fis.pkg_contabilizacao.gera_contabilizacao(%1, :id_filial, :data_inicial, :data_final, "
                 u":id_origem);"_s.arg(list.value(0).toLongLong());
    }
    c.execute(u"BEGIN "_s + calls.join(u' ') + u" commit; END;"_s,
              {{u"id_filial"_s, 0.0},
               {u"data_inicial"_s, QDate(2024, 1, 1)},
               {u"data_final"_s, QDateTime(QDate(2025, 12, 31), QTime(0, 0))},
               {u"id_origem"_s, 0.0}});
}

// The movements a posting run posted, so that the raw copy writes exactly
// the same entries and lines.
void rememberPosted(norva::engine::Connection& c)
{
    c.execute(u"BEGIN DELETE BENCH_POSTADOS; INSERT INTO BENCH_POSTADOS SELECT ID_INTEGRACAO_CONTABIL "
              u"FROM NORVA_FIS.LANCAMENTO_CONTABIL; COMMIT; END;"_s);
}

void rawCopy(norva::engine::Connection& c)
{
    c.execute(
        u"BEGIN "
        u"INSERT INTO NORVA_FIS.LANCAMENTO_CONTABIL (ID_INTEGRACAO_CONTABIL, CODIGO_EMPRESA, ID_FILIAL, ID_ORIGEM, "
        u"DATA_LANCAMENTO, ESPECIE, CHAVE, DOCUMENTO, HISTORICO, VALOR, USUARIO, DATA_GERACAO) "
        u"SELECT m.ID_INTEGRACAO_CONTABIL, m.CODIGO_EMPRESA, m.ID_FILIAL, m.ID_ORIGEM, m.DATA_MOVIMENTO, m.ESPECIE, "
        u"m.CHAVE, m.DOCUMENTO, m.HISTORICO, m.VALOR, 'NORVA', DATE '2026-01-01' "
        u"FROM BENCH_POSTADOS b JOIN NORVA_FIS.INTEGRACAO_CONTABIL m ON m.ID_INTEGRACAO_CONTABIL = b.ID; "
        u"INSERT INTO NORVA_FIS.LANCAMENTO_CONTABIL_ITEM (ID_LANCAMENTO, ID_INTEGRACAO_CONTABIL, CODIGO_EMPRESA, "
        u"CODIGO_CONTA_CONTABIL, NATUREZA, VALOR) "
        u"SELECT l.ID_LANCAMENTO, l.ID_INTEGRACAO_CONTABIL, l.CODIGO_EMPRESA, "
        u"CASE n.NATUREZA WHEN 'D' THEN m.CONTA_DEBITO ELSE m.CONTA_CREDITO END, n.NATUREZA, l.VALOR "
        u"FROM NORVA_FIS.LANCAMENTO_CONTABIL l "
        u"JOIN NORVA_FIS.INTEGRACAO_CONTABIL m ON m.ID_INTEGRACAO_CONTABIL = l.ID_INTEGRACAO_CONTABIL "
        u"CROSS JOIN (SELECT 'D' NATUREZA FROM DUAL UNION ALL SELECT 'C' FROM DUAL) n; "
        u"COMMIT; END;"_s);
}

void createBench(benchmark::State& state)
{
    timings.measure(state, "create", [] {}, [] { norva::suite::createDatabase(benchDatabasePath(), demoOptions()); });
    countMovements(state);
}

void postingBench(benchmark::State& state)
{
    auto c = database();
    timings.measure(state, "posting", [&] { clearJournal(*c, true); }, [&] { postEverything(*c); });
    countMovements(state);
    state.counters["entries"] =
        double(c->queryValue(u"SELECT COUNT(*) FROM NORVA_FIS.LANCAMENTO_CONTABIL"_s).toLongLong());
    c->execute(u"CREATE TABLE IF NOT EXISTS BENCH_POSTADOS (ID INTEGER PRIMARY KEY)"_s);
    rememberPosted(*c);
}

void rawBench(benchmark::State& state)
{
    auto c = database();
    timings.measure(state, "raw", [&] { clearJournal(*c, true); }, [&] { rawCopy(*c); });
    countMovements(state);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    QCoreApplication app(argc, argv);

    using Bench = void (*)(benchmark::State&);
    const std::pair<const char*, Bench> benches[] = {
        {"create demo database", createBench}, {"posting/procedure", postingBench}, {"posting/raw insert", rawBench}};
    for (const auto& [name, bench] : benches)
        benchmark::RegisterBenchmark(name, bench)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();

    const double posting = timings.mean("posting"), raw = timings.mean("raw");
    std::printf("movements: %lld\n", static_cast<long long>(movementCount()));
    if (posting > 0 && raw > 0)
        std::printf("posting / raw INSERT ... SELECT ratio: %.2f (target <= 2)\n", posting / raw);
    benchmark::Shutdown();
    return 0;
}
