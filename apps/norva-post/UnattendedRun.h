#pragma once

#include <ostream>

#include "PostOptions.h"
#include "Progress.h"
#include "posting/PostingRun.h"

namespace norva::post_app {

// The exit statuses.
constexpr int exitClean = 0;
constexpr int exitFailed = 1;
constexpr int exitStopped = 2;
constexpr int exitInconsistent = 3;

// One run on the library's connection: the steps of "&Processar" without its
// questions, or with --simulate those of "&Inconsistências"; then the summary,
// the exports and the report of the rows it left.
class UnattendedRun {
public:
    UnattendedRun(const PostOptions& options, posting::PostingScope scope, Progress& progress);

    // Returns the exit status; throws on a failure.
    int run(std::ostream& summary);

private:
    int process(std::ostream& summary);
    int simulate(std::ostream& summary);
    // The pre-checks of "&Processar"; true when one stopped the run.
    bool stoppedByPreCheck();
    // Summary, exports and report of the table as it is now.
    void conclude(std::ostream& summary, const posting::PostingTotals& totals, bool perAccount);
    void writeReport();

    const PostOptions& options_;
    posting::PostingRun run_;
    Progress& progress_;
    QString companyText_;
};

}  // namespace norva::post_app
