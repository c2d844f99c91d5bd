#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace norva::host_app {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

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
