#include "RunLog.h"

#include <QHash>
#include <QtGlobal>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "ApplicationErrors.h"
#include "Arguments.h"
#include "norva/engine/Clock.h"
#include "norva/engine/Connection.h"
#include "norva/engine/Errors.h"
#include "norva/engine/Session.h"
#include "norva/engine/Statement.h"
#include "norva/suite/RunLog.h"

namespace norva::suite {

using namespace Qt::StringLiterals;

namespace {

QString outcomeText(runlog::Outcome outcome)
{
    switch (outcome) {
    case runlog::Outcome::Posted:
        return u"CONTABILIZADO"_s;
    case runlog::Outcome::Stopped:
        return u"INTERROMPIDO"_s;
    case runlog::Outcome::Failed:
        break;
    }
    return u"FALHOU"_s;
}

// The rows that wait for the file, each on a thread of its own: a caller
// frees the file only after the failure has reached it.
class AutonomousWrites {
public:
    static AutonomousWrites& instance()
    {
        static AutonomousWrites writes;
        return writes;
    }

    ~AutonomousWrites() { wait(); }

    void start(std::function<void()> work)
    {
        const std::lock_guard lock(mutex_);
        threads_.emplace_back(std::move(work));
    }

    void wait()
    {
        std::vector<std::thread> running;
        {
            const std::lock_guard lock(mutex_);
            running.swap(threads_);
        }
        for (std::thread& thread : running)
            thread.join();
    }

private:
    std::mutex mutex_;
    std::vector<std::thread> threads_;
};

// The row waits for the file as long as other sessions write it (the failed
// caller's rollback first, then whoever takes the file next), as every
// statement of a run does; it is told once it has waited this long.
constexpr auto longWait = std::chrono::seconds(2);
// SQLite answers some attempts "busy" at once instead of waiting, so the
// writer pauses between attempts.
constexpr auto pause = std::chrono::milliseconds(50);

// Says once, on standard error, that the row waits; never gives up.
engine::WaitObserver patientObserver(const runlog::Run& run)
{
    return [started = run.started, told = false](const engine::WriterWait& wait) mutable {
        if (!told && wait.waitedMs >= std::chrono::milliseconds(longWait).count()) {
            told = true;
            qWarning("NORVA_FIS.LOG_CONTABILIZACAO: the row of the failed posting run of %s waits for another "
                     "session's writing, since %s",
                     qUtf8Printable(started.toString(Qt::ISODate)), qUtf8Printable(wait.since.toString(Qt::ISODate)));
        }
        return true;
    };
}

const QString lastRunVariable = u"NORVA_FIS.PKG_CONTABILIZACAO.ULTIMA_EXECUCAO"_s;

}  // namespace

void waitForRunLog()
{
    AutonomousWrites::instance().wait();
}

namespace runlog {

qint64 write(engine::Connection& connection, const Run& run)
{
    engine::Statement insert(
        connection.shared_from_this(),
        u"INSERT INTO NORVA_FIS.LOG_CONTABILIZACAO (USUARIO, INICIO, FIM, CODIGO_EMPRESA, CHAVE_FILIAL, "
        u"DATA_INICIAL, DATA_FINAL, ID_ORIGEM, SITUACAO, MENSAGEM, LANCAMENTOS_REMOVIDOS, REMOVIDOS_CANCELADOS, "
        u"LANCAMENTOS_GERADOS, TOTAL_DEBITO, TOTAL_CREDITO, INC_DADOS_INVALIDOS, INC_EXERCICIO_ENCERRADO, "
        u"INC_SEM_EXERCICIO, INC_ALTERADO_APOS_ENCERRAMENTO, INC_JA_CONTABILIZADO, INC_CADASTRO, "
        u"INC_LANCAMENTO_REMOVIDO, PRIMEIRO_LANCAMENTO, ULTIMO_LANCAMENTO) "
        u"VALUES (:1, :2, :3, :4, :5, :6, :7, :8, :9, :10, :11, :12, :13, :14, :15, :16, :17, :18, :19, :20, :21, "
        u":22, :23, :24)"_s);
    const QVariantList values = {run.user,
                                 run.started,
                                 run.ended,
                                 run.request.company,
                                 run.request.branchKey,
                                 run.request.first,
                                 run.request.last,
                                 run.request.origin,
                                 outcomeText(run.outcome),
                                 run.message.left(4000),
                                 run.removed,
                                 run.removedCancelled,
                                 run.posted,
                                 run.debit,
                                 run.credit};
    int position = 0;
    for (const QVariant& value : values)
        insert.bind(position++, value);
    for (qint64 count : run.inconsistencies)
        insert.bind(position++, count);
    insert.bind(position++, run.firstEntry);
    insert.bind(position++, run.lastEntry);
    insert.execute();
    // The writer holds the file, so the highest number is this row's.
    return connection.queryValue(u"SELECT MAX(ID_LOG) FROM NORVA_FIS.LOG_CONTABILIZACAO"_s).toLongLong();
}

void writeAsLastRun(engine::Connection& connection, const Run& run)
{
    connection.setPackageVariable(lastRunVariable, write(connection, run));
}

void forgetLastRun(engine::Connection& connection)
{
    connection.setPackageVariable(lastRunVariable, QVariant());
}

QVariant lastRun(engine::Connection& connection, const QVariantList&)
{
    return connection.packageVariable(lastRunVariable);
}

QVariant recordStop(engine::Connection& connection, const QVariantList& arguments)
{
    struct Reason {
        Kind kind;
        QString message;
    };
    static const QHash<QString, Reason> reasons = {
        {u"ESTRUTURA"_s,
         {Registration, u"Interrompida antes da contabilização: há contas com estrutura inválida."_s}},
        {u"ENCERRAMENTO"_s,
         {ClosedYear, u"Interrompida antes da contabilização: há um encerramento de exercício no período."_s}},
    };
    const QString said = arguments::text(arguments, 6).toUpper();
    if (!reasons.contains(said)) {
        engine::raiseApplicationError(applicationError::InvalidArgument,
                                      u"Motivo de interrupção desconhecido: %1."_s.arg(said));
    }
    Run run;
    run.user = connection.user();
    run.request = PostingScope::requestOf(arguments.mid(0, 5));
    run.started = arguments.value(5).toDateTime();
    run.ended = engine::serverNow();
    if (!run.started.isValid())
        run.started = run.ended;
    run.outcome = Outcome::Stopped;
    run.message = reasons[said].message;
    run.inconsistencies[reasons[said].kind] =
        connection.queryValue(u"SELECT COUNT(*) FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_s).toLongLong();
    write(connection, run);
    return {};
}

void writeAutonomously(const QString& path, const Run& run)
{
    AutonomousWrites::instance().start([path, run] {
        for (;;) {
            try {
                const auto connection = engine::Connection::open(path, engine::Session::create());
                connection->setWaitObserver(patientObserver(run));
                write(*connection, run);
                return;
            } catch (const engine::OracleError& e) {
                if (e.code() == engine::ora::ResourceBusy) {
                    std::this_thread::sleep_for(pause);
                } else {
                    qWarning("NORVA_FIS.LOG_CONTABILIZACAO: the row of a failed posting run of %s was not written: %s",
                             qUtf8Printable(run.started.toString(Qt::ISODate)), qUtf8Printable(e.text()));
                    return;
                }
            }
        }
    });
}

}  // namespace runlog

}  // namespace norva::suite
