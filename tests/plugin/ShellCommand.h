#pragma once

#include <string>

namespace norva::test {

struct ShellOutcome {
    int status = -1;  // the exit status; -1 when the command did not end by itself
    std::string output;  // standard output
};

// Runs a command line through the shell, as a user would type it.
ShellOutcome runShell(const std::string& command);

// `text` as one word of a shell command line.
std::string shellQuoted(const std::string& text);

}  // namespace norva::test
