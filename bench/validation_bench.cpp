// The structure validation window over a company with many roots of invalid
// structure (one flagged account under each of them):
//
// - how long the user-interface thread's event loop stalls at most while the
//   worker revalidates, from a 1 ms timer on that thread (target: under
//   50 ms, reported as a ratio to 50 ms);
// - the worker's time per root against running the same block per root
//   directly, root after root on a thread of its own, without the window
//   (target: at most 1.2).
//
// The worker's time is taken from the progress bar: from the moment it is set
// to 0 (just before the first root) to the moment it reaches the total (just
// after the last one). That leaves out the 600 ms pause the worker makes
// before it lists the roots, which is part of how the window starts, not of
// the per-root cost.
//
// NORVA_BENCH_ROOTS sets the number of roots (default 1000).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHash>
#include <QProgressBar>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "data/DataModule_Library.h"
#include "data/Query.h"
#include "forms/UserInterface.h"
#include "LoadedLibrary.h"
#include "posting/U_ProcessarContabilizacao.h"
#include "posting/U_ValidacaoEstruturaPlanoContas.h"

namespace {

using namespace Qt::StringLiterals;
using norva::posting::F_ProcessarContabilizacao;
using norva::posting::F_ValidacaoEstruturaPlanoContas;

// A demo company whose chart has no flagged account of its own.
constexpr int company = 4;
// Codes of the accounts the bench adds, far above the demo chart's.
constexpr qint64 firstCode = 100000;
constexpr double stallTarget = 50;  // milliseconds

int rootCount()
{
    const char* text = std::getenv("NORVA_BENCH_ROOTS");
    // first levels 5 to 9 are free in the demo chart: 5 x 9 x 99 roots at most
    return text ? std::clamp(std::atoi(text), 1, 5 * 9 * 99) : 1000;
}

// Answers every message box at once and keeps the texts, so that a run that
// reported a failing root can be told apart.
class AnsweringUserInterface : public norva::forms::UserInterface {
public:
    AnsweringUserInterface() : previous_(norva::forms::installUserInterface(this)) {}
    ~AnsweringUserInterface() override { norva::forms::installUserInterface(previous_); }

    norva::forms::MessageAnswer message(const QString& text, norva::forms::MessageIcon,
                                        norva::forms::MessageButtons buttons) override
    {
        texts << text;
        return buttons == norva::forms::MessageButtons::YesNo ? norva::forms::MessageAnswer::Yes
                                                              : norva::forms::MessageAnswer::Ok;
    }

    int showModal(QDialog& dialog) override { return dialog.exec(); }

    QStringList texts;

private:
    norva::forms::UserInterface* previous_;
};

void execute(const QStringList& sql)
{
    norva::data::Query statement;
    statement.setSql(sql);
    statement.execute();
}

double scalar(const QString& sql)
{
    norva::data::Query query;
    query.setSql({sql});
    query.open();
    return query.fieldByName(u"N"_s).asFloat();
}

// The library on a small demo database, working on the host's handle, with
// the processing screen open for the company the window revalidates, as the
// window is shown over it in a run.
struct Library : norva::bench::LoadedLibrary {
    QStringList roots;  // in the window's order: descending text

    Library() : LoadedLibrary(norva::suite::DemoData{1, 100})
    {
        addRoots(rootCount());
        execute({u"BEGIN NORVA.PKG_NORVA.SET_EMPRESA(%1); END;"_s.arg(company)});
        application->createForm(F_ProcessarContabilizacao)->show();
    }

    ~Library() override { delete F_ProcessarContabilizacao.data(); }

    // Sound synthetic levels a, a.b and a.b.cc under the mask 9.9.99.999 and
    // one analytic account a.b.cc.001 flagged invalid under each a.b.cc, its
    // root.
    void addRoots(int count)
    {
        QSqlDatabase db = norva::data::DataModule_Library->Database1.connection();
        db.transaction();
        QSqlQuery insert(db);
        insert.prepare(u"INSERT INTO NORVA_FIS.CONTA_CONTABIL (CODIGO_EMPRESA, CODIGO_CONTA_CONTABIL, CLASSIFICACAO, "
                       u"DESCRICAO, TIPO, CODIGO_CONTA_SUPERIOR, ESTRUTURA_VALIDA, ATIVA) "
                       u"VALUES (:e, :c, :k, :d, :t, :s, :v, 1)"_s);
        QHash<QString, qint64> codes;
        qint64 next = firstCode;
        auto add = [&](const QString& classification, const QString& parent, bool analytic) {
            if (codes.contains(classification))
                return;
            insert.bindValue(u":e"_s, company);
            insert.bindValue(u":c"_s, next);
            insert.bindValue(u":k"_s, classification);
            insert.bindValue(u":d"_s, u"CONTA "_s + classification);
            insert.bindValue(u":t"_s, analytic ? u"A"_s : u"S"_s);
            insert.bindValue(u":s"_s, parent.isEmpty() ? QVariant() : QVariant(codes.value(parent)));
            insert.bindValue(u":v"_s, analytic ? 0 : 1);
            if (!insert.exec())
                throw std::runtime_error("insert failed");
            codes.insert(classification, next++);
        };
        for (int index = 0; index < count; ++index) {
            const QString first = QString::number(5 + index / (9 * 99));
            const QString second = first + u'.' + QString::number(1 + index / 99 % 9);
            const QString root = second + u'.' + u"%1"_s.arg(1 + index % 99, 2, 10, QChar(u'0'));
            add(first, {}, false);
            add(second, first, false);
            add(root, second, false);
            add(root + u".001"_s, root, true);
            roots << root;
        }
        db.commit();
        std::sort(roots.begin(), roots.end(), std::greater<>());
    }

    // Every added account flagged invalid again, the inconsistency table
    // empty.
    static void reset()
    {
        execute({u"BEGIN"_s,
                 u"UPDATE NORVA_FIS.CONTA_CONTABIL SET ESTRUTURA_VALIDA = 0 WHERE CODIGO_EMPRESA = %1 "
                 u"AND CODIGO_CONTA_CONTABIL >= %2 AND TIPO = 'A';"_s.arg(company).arg(firstCode),
                 u"DELETE FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;"_s, u"COMMIT;"_s, u"END;"_s});
    }

    static bool allRevalidated()
    {
        return scalar(u"SELECT COUNT(*) N FROM NORVA_FIS.CONTA_CONTABIL WHERE CODIGO_EMPRESA = %1 "
                      u"AND ESTRUTURA_VALIDA = 0"_s.arg(company)) == 0;
    }
};

// Built on first use, released before the Qt application object goes.
std::unique_ptr<Library>& libraryInstance()
{
    static std::unique_ptr<Library> instance;
    return instance;
}

Library& library()
{
    if (!libraryInstance())
        libraryInstance() = std::make_unique<Library>();
    return *libraryInstance();
}

// The largest gap between the ticks of a 1 ms timer on the calling thread,
// from start() on: the longest the thread's event loop went without turning.
class StallMeter {
public:
    StallMeter()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, clock_.nsecsElapsed());
            clock_.restart();
        });
    }

    void start()
    {
        longest_ = 0;
        clock_.start();
        timer_.start();
    }

    double longestMs() const { return double(longest_) / 1e6; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

// The worker's span from just before its first root to just after its last,
// told by the progress bar it moves on this thread: it is set to 0 right
// before the first root and reaches its maximum with the last.
class RootSpan {
public:
    explicit RootSpan(QProgressBar& progress)
    {
        QObject::connect(&progress, &QProgressBar::valueChanged, [this, &progress](int value) {
            if (value == 0)
                clock_.start();
            else if (value == progress.maximum() && nanoseconds_ == 0)
                nanoseconds_ = clock_.nsecsElapsed();
        });
    }

    double seconds() const { return double(nanoseconds_) / 1e9; }

private:
    QElapsedTimer clock_;
    qint64 nanoseconds_ = 0;
};

// What the run measured, for the summary printed at its end.
struct Measured {
    double perRootRatio = 0;  // the window's worker / the direct calls
    double longestStallMs = 0;
};
Measured measured;

// The block the window's worker runs per root, called root after root on a
// thread of its own, as the worker calls it, but with no window to hand
// anything to. Returns the seconds it took, once that thread has ended.
double callDirectly(const QStringList& roots)
{
    QElapsedTimer clock;
    clock.start();
    const std::unique_ptr<QThread> thread(QThread::create([&roots] {
        for (const QString& root : roots) {
            norva::data::Query update;
            update.setSql({u"Begin"_s, u"norva_fis.pkg_conta_contabil.AtualizaEstruturaValida(:p_codigo_empresa"_s,
                           u",:p_classificacao_raiz);"_s, u"Commit;"_s, u"End;"_s});
            update.setFloat(u"p_codigo_empresa"_s, company);
            update.setString(u"p_classificacao_raiz"_s, root);
            update.execute();
        }
    }));
    thread->start();
    thread->wait();
    return double(clock.nsecsElapsed()) / 1e9;
}

struct WindowRun {
    double seconds = 0;  // from the first root to the last
    double longestStallMs = 0;
    QStringList messages;
};

// The validation window shown modally until it closes, as the processing run
// shows it.
WindowRun runWindow(Library& lib)
{
    AnsweringUserInterface answers;
    StallMeter stalls;
    auto* form = lib.application->createForm(F_ValidacaoEstruturaPlanoContas);
    form->setEmpresaValidada(company);
    RootSpan span(*form->ProgressBar1);
    stalls.start();
    form->exec();
    WindowRun run{span.seconds(), stalls.longestMs(), answers.texts};
    delete form;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Each iteration makes one pass of the direct calls, then one of the window,
// so that both sides of a pair meet the machine in the same state; the ratio
// is the median over the pairs. The iteration's time is the window's.
void validationBench(benchmark::State& state)
{
    Library& lib = library();
    const double roots = double(lib.roots.size());
    // an untimed pass first, so that the first pair does not pay for cold
    // caches
    Library::reset();
    callDirectly(lib.roots);
    std::vector<double> direct, worker, ratios;
    double longestStall = 0;
    for (auto _ : state) {
        Library::reset();
        direct.push_back(callDirectly(lib.roots) / roots);
        if (!Library::allRevalidated())
            state.SkipWithError("the direct calls left accounts invalid");
        Library::reset();
        const WindowRun run = runWindow(lib);
        if (run.messages != QStringList{u"Validação da Estrutura do Plano de Contas Concluído."_s} ||
            !Library::allRevalidated())
            state.SkipWithError("the window reported a failure or left accounts invalid");
        state.SetIterationTime(run.seconds);
        worker.push_back(run.seconds / roots);
        ratios.push_back(worker.back() / direct.back());
        longestStall = std::max(longestStall, run.longestStallMs);
    }
    measured = {median(ratios), longestStall};
    state.counters["roots"] = roots;
    state.counters["direct_per_root_ms"] = median(direct) * 1e3;
    state.counters["worker_per_root_ms"] = median(worker) * 1e3;
    state.counters["worker/direct"] = measured.perRootRatio;
    state.counters["ui_stall_ms"] = longestStall;
    state.counters["ui_stall/50ms"] = longestStall / stallTarget;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("validation/window_vs_direct_calls", validationBench)
        ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (measured.perRootRatio > 0) {
        std::printf("longest UI-thread stall while the worker runs: %.1f ms, / 50 ms: %.2f (target < 1)\n",
                    measured.longestStallMs, measured.longestStallMs / stallTarget);
        std::printf("per-root time, window's worker / direct calls: %.2f (target <= 1.2)\n", measured.perRootRatio);
    }
    libraryInstance().reset();
    return 0;
}
