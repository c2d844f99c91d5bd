#pragma once

#include <optional>
#include <ostream>

namespace norva::post_app {

// The posting procedure's run log, oldest first, of one company or of all:
// a heading line, then one tab-separated line per run.
void printRunHistory(std::ostream& out, std::optional<int> company);

}  // namespace norva::post_app
