#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <array>

#include "PostingScope.h"

namespace norva::engine {
class Connection;
}

// NORVA_FIS.LOG_CONTABILIZACAO: one row per run of GERA_CONTABILIZACAO that
// was committed, failed or stopped, with what it did.
namespace norva::suite::runlog {

enum class Outcome { Posted, Stopped, Failed };

// The kinds of inconsistency a run counts, in the log's column order.
enum Kind : int {
    InvalidValues,        // stored values no column of the journal can take
    ClosedYear,           // pending in a closed fiscal year
    NoFiscalYear,         // dated where the company has no fiscal year
    ChangedAfterClosing,  // posted in a closed year, changed since
    PostedElsewhere,      // already posted with other company, branch, origin or date
    Registration,         // accounts, value, branch, fiscal years
    RemovedEntry,         // entries removed and not replaced within the run's scope
    KindCount
};

struct Run {
    QString user;
    QDateTime started;
    QDateTime ended;
    PostingScope::Request request;
    Outcome outcome = Outcome::Posted;
    QString message;
    qint64 removed = 0;
    qint64 removedCancelled = 0;  // of the removed entries, those whose movement was cancelled
    qint64 posted = 0;
    QVariant firstEntry;  // the numbers of the entries posted, null when none
    QVariant lastEntry;
    QVariant debit = 0.0;
    QVariant credit = 0.0;
    std::array<qint64, KindCount> inconsistencies{};
};

// Inside the caller's transaction: the row stands or falls with the run.
// Returns the row's ID_LOG.
qint64 write(engine::Connection& connection, const Run& run);

// write(), and the row becomes the session's last run (lastRun).
void writeAsLastRun(engine::Connection& connection, const Run& run);
// Until the next writeAsLastRun, the session has no last run.
void forgetLastRun(engine::Connection& connection);
// NORVA_FIS.PKG_CONTABILIZACAO.ULTIMA_EXECUCAO: the ID_LOG of the session's
// last run that posted (what a caller then reads its entries by), or null
// after a run that failed or stopped.
QVariant lastRun(engine::Connection& connection, const QVariantList& arguments);

// NORVA_FIS.PKG_CONTABILIZACAO.REGISTRA_INTERRUPCAO(company, branch key,
// start, end, origin, started, reason): the row of a run that a caller's
// pre-check stopped before GERA_CONTABILIZACAO, in the caller's transaction.
// The reason is 'ESTRUTURA' (accounts of an invalid structure are left) or
// 'ENCERRAMENTO' (a fiscal-year closing concerns the period); the session's
// inconsistency rows are counted under the matching kind.
QVariant recordStop(engine::Connection& connection, const QVariantList& arguments);

// On a session of its own, committed by itself as soon as the database file
// is free for it (a failing caller holds it until its rollback, and another
// session may take it first): it waits as long as others write.
void writeAutonomously(const QString& path, const Run& run);

}  // namespace norva::suite::runlog
