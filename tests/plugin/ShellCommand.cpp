/*
 * Runs a shell command line through popen, keeping all of its standard output and its exit status,
 * and quotes text as one literal shell word.
 */
#include "ShellCommand.h"

#include <cstdio>
#include <sys/wait.h>

namespace norva::test {

ShellOutcome runShell(const std::string& command)
{
    ShellOutcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return outcome;
    char buffer[4096];
    while (size_t read = fread(buffer, 1, sizeof buffer, pipe))
        outcome.output.append(buffer, read);
    const int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

std::string shellQuoted(const std::string& text)
{
    std::string result = "'";
    for (char c : text)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

}  // namespace norva::test
