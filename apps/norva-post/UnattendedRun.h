#pragma once

#include <QDateTime>
#include <ostream>
#include <stdexcept>

#include "PostOptions.h"
#include "Progress.h"
#include "data/WaitObservation.h"
#include "posting/PostingRun.h"

namespace norva::post_app {

// The exit statuses.
constexpr int exitClean = 0;
constexpr int exitFailed = 1;
constexpr int exitStopped = 2;
constexpr int exitInconsistent = 3;
constexpr int exitPostedOutputsMissing = 4;

// A run that failed after its posting was committed: the posting stands.
struct FailedAfterPosting : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One run on the library's connection: the steps of "&Processar" without its
// questions, or with --simulate those of "&Inconsistências"; then the summary,
// the exports and the report of the rows it left.
class UnattendedRun {
public:
    UnattendedRun(const PostOptions& options, posting::PostingScope scope, Progress& progress);

    // Returns the exit status; throws on a failure (FailedAfterPosting once
    // the posting is committed).
    int run(std::ostream& summary);

private:
    int process(std::ostream& summary);
    int simulate(std::ostream& summary);
    // The pre-checks of "&Processar"; the reason, in the log's words, when
    // one stopped the run, otherwise empty.
    QString stoppingPreCheck();
    // Has the database's run log keep the run a pre-check stopped.
    void recordStop(const QString& reason);
    // An online company's run that the database undid: its rows, as the
    // screen lists them.
    int concludeOnline(std::ostream& summary, const std::exception& refusal);
    // Summary, exports and report of the table as it is now; returns
    // `status`, or the status of outputs that could not be written.
    int conclude(std::ostream& summary, const posting::PostingTotals& totals, int status, bool committed);
    void printSummary(std::ostream& summary, const posting::PostingTotals& totals);
    // Every output, each written whole or not at all; whether all were.
    bool writeOutputs();
    void writeReport();
    // Refuses, before anything is posted, an output that could not be written.
    void checkOutputs() const;
    // Tells of a wait for another run and answers whether to go on.
    bool keepWaiting(const data::OtherSessionWait& wait);

    const PostOptions& options_;
    posting::PostingRun run_;
    Progress& progress_;
    QString companyText_;
    QDateTime started_;
    QDateTime waitTold_;  // the start of the wait last told of
    qint64 waitToldSeconds_ = 0;
    bool gaveUpWaiting_ = false;
};

}  // namespace norva::post_app
