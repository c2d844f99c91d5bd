#pragma once

#include <QString>

// The statements of the posting run, in the suite's Oracle dialect with the
// binds of PostingScope::binds(). The checks are queries in the column order
// of NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO, each for one kind of
// inconsistency; they take :exercicio_encerrado and :sem_exercicio where
// they say so.
namespace norva::suite::posting::sql {

// Prefix that turns a check into the INSERT of its rows.
extern const QString intoInconsistencies;

// Movements whose stored values no journal column can take.
extern const QString invalidValues;
// Movements of the run's period kept under a branch company that is posted
// with the run's company.
extern const QString underBranchCompany;
// Movements of a period part not posted that cannot be (flags for closed
// years and days without a year).
extern const QString pendingProblems;
// Movements of a period part posted under other data (after removal).
extern const QString postedElsewhere;
// Entries of closed years whose movement changed since.
extern const QString changedAfterClosing;

// Removal of a period part's entries: their count (all, cancelled
// movements), then lines and entries.
extern const QString countRemovals;
extern const QString removeLines;
extern const QString removeEntries;

// Entries of a period part; `somePostedElsewhere` leaves out what is posted.
QString postEntries(bool somePostedElsewhere);
// Lines of the entries above :ultimo_lancamento.
extern const QString postLines;
// What the run posted, read back from the journal: the entries above
// :ultimo_lancamento, the debit and credit totals of the lines above
// :ultimo_item.
extern const QString postedEntries;
extern const QString postedTotals;

}  // namespace norva::suite::posting::sql
