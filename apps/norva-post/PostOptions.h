#pragma once

#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "posting/InconsistencyExport.h"

namespace norva::post_app {

using app::UsageError;

struct PostOptions {
    bool help = false;
    std::string database;
    std::optional<int> company;
    int branch = 0;  // the branch list's key
    std::string from;  // YYYY-MM-DD
    std::string to;
    int origin = 0;
    bool simulate = false;
    bool history = false;  // the run log instead of a run
    std::optional<std::string> report;
    std::vector<std::string> exports;
    posting::CsvDialect csvDialect = posting::CsvDialect::Brazilian;
    // How long to wait for another run that holds the database; none: as
    // long as that run lasts.
    std::optional<int> waitSeconds;

    // Checks the presence and form of every option; throws UsageError.
    static PostOptions parse(const std::vector<std::string>& arguments);
};

std::string usageText();

}  // namespace norva::post_app
