// The demo host's command line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace norva::test {
namespace {

struct Outcome {
    int status;
    std::string output;  // standard output and error
};

Outcome runHost(const std::string& prefix, const std::string& arguments)
{
    const std::string command = prefix + " '" NORVA_HOST_PATH "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    Outcome outcome{-1, {}};
    if (!pipe)
        return outcome;
    char buffer[512];
    while (size_t read = fread(buffer, 1, sizeof buffer, pipe))
        outcome.output.append(buffer, read);
    const int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

TEST(NorvaHost, CommandLine)
{
    struct Case {
        const char* name;
        const char* prefix;
        const char* arguments;
        int status;
        std::vector<const char*> said;
    };
    const Case cases[] = {
        {"help", "", "--help", 0, {"--database FILE", "--language N", "--company N", "--modeless", "--help"}},
        {"unknown option", "", "--bogus", 2, {"unknown option '--bogus'", "Try 'norva-host --help'"}},
        {"number in letters", "", "--company abc", 2, {"--company takes a whole number, not 'abc'"}},
        {"missing value", "", "--database", 2, {"--database needs a value"}},
        {"no display", "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM", "--database /nonexistent/x.norvadb", 1,
         {"no display"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = runHost(c.prefix, c.arguments);
        EXPECT_EQ(outcome.status, c.status) << outcome.output;
        for (const char* text : c.said)
            EXPECT_NE(outcome.output.find(text), std::string::npos) << text << " not in: " << outcome.output;
    }
}

}  // namespace
}  // namespace norva::test
