#pragma once

#include <QString>

// The statements of the posting run, in the suite's Oracle dialect with the
// binds of PostingScope::binds(). The checks are queries in the column order
// of NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO, each for one kind of
// inconsistency; they take :exercicio_encerrado and :sem_exercicio where
// they say so.
//
// "Open", "closed" and "unconfigured" days are those of FiscalCalendar; the
// statements that judge a day of another company's books, or of a movement
// that moved, say it in SQL the same way.
namespace norva::suite::posting::sql {

// Prefix that turns a check into the INSERT of its rows.
extern const QString intoInconsistencies;

// --- reported before anything changes ---------------------------------------
// Fiscal years that overlap, closings dated outside their year, where they
// touch the run's period.
extern const QString configurationErrors;
// Movements of the run whose stored values no journal column can take:
// gathered in NORVA_FIS.MOVIMENTO_INVALIDO, which every statement that
// posts or judges a movement's values then looks in, and reported.
extern const QString clearInvalidMovements;
extern const QString collectInvalidMovements;
extern const QString invalidValues;
// Movements of the run's period kept under a branch company that is posted
// with the run's company.
extern const QString underBranchCompany;
// Entries of an open part whose movement now lies on a day that cannot be
// posted (or on no valid day): they stay until it can.
extern const QString keptEntries;
// The same seen from a closed or unconfigured part: its movements whose entry
// stays on an open day outside the run, or on an unconfigured one.
extern const QString keptEntriesOfMovements;
// Entries of an unconfigured part: they stay as they are.
extern const QString entriesWithoutYear;
// Entries on closed days (:data_inicial to :data_limite, any branch and
// origin of the company) whose movement changed since.
extern const QString changedAfterClosing;

// --- removing ------------------------------------------------------------
// The run's removals are gathered in NORVA_FIS.LANCAMENTO_REMOVIDO first, so
// that they are counted, deleted and reported as one set.
extern const QString clearRemovals;
// Entries of an open part, but those kept above.
extern const QString collectRemovals;
// Movements of an open part with an entry that no removal above takes.
extern const QString countMovedIn;
// Of those, the entries on open days: the movement moved into the part, its
// old entry is removed and the movement posted here.
extern const QString collectMovedIn;
extern const QString countRemovals;  // all, of cancelled movements
extern const QString removeLines;
extern const QString removeEntries;

// --- reported after the removals -------------------------------------------
// Movements of an open part whose entry stays elsewhere (closed or
// unconfigured day).
extern const QString postedElsewhere;
// Movements of a period part not posted that cannot be (flags for closed
// years and days without a year).
extern const QString pendingProblems;

// --- posting ---------------------------------------------------------------
// Entries of a period part; `somePostedElsewhere` leaves out what is posted.
QString postEntries(bool somePostedElsewhere);
// Lines of the entries above :ultimo_lancamento.
extern const QString postLines;
// What the run posted, read back from the journal: the entries above
// :ultimo_lancamento (count, first, last), the debit and credit totals of the
// lines above :ultimo_item.
extern const QString postedEntries;
extern const QString postedTotals;

// --- reported after posting ------------------------------------------------
// Every removed entry that the run did not replace within its own scope.
extern const QString removedEntries;

}  // namespace norva::suite::posting::sql
