#pragma once

#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"

namespace norva::host_app {

using app::UsageError;

struct Options {
    bool help = false;
    std::optional<std::string> database;  // default: the user's demo database
    int language = 1;
    int company = 1;
    bool modal = true;
    // --search: the search dialog to open instead of the screen
    // (enum norva_search_demo_dialog).
    std::optional<int> search;

    // Throws UsageError.
    static Options parse(const std::vector<std::string>& arguments);
};

std::string usageText();

}  // namespace norva::host_app
