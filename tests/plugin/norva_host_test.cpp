// The demo host's command line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "ShellCommand.h"

namespace norva::test {
namespace {

using Outcome = ShellOutcome;

// The host run with its standard error in its output.
Outcome runHost(const std::string& prefix, const std::string& arguments)
{
    // The prefix comes first, so it can set environment variables or wrap the host in env;
    // standard error joins standard output, so each case's messages are searched in one text.
    return runShell(prefix + " '" NORVA_HOST_PATH "' " + arguments + " 2>&1");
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
    // Exit statuses: 0 for help, 2 for a malformed command line, 1 when the host cannot start; the
    // last case removes every display variable, so no window system is found.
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

// A database made before the suite's newest table existed.
class OutdatedDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX of folder_ in place, so every later path is built from the
        // folder it made.
        ASSERT_NE(mkdtemp(folder_.data()), nullptr);
        ASSERT_EQ(mkdir((folder_ + "/norva").c_str(), 0700), 0);
        // The database sits in a norva folder under folder_, which the second test makes
        // XDG_DATA_HOME, so it is where the host keeps the demo's own file; dropping the log table
        // then makes it outdated.
        ASSERT_EQ(std::system(("'" NORVA_DB_PATH "' create --demo --movements 50 '" + path() + "' >/dev/null").c_str()), 0);
        ASSERT_EQ(std::system(("'" NORVA_DB_PATH "' sql '" + path() +
                               "' 'DROP TABLE NORVA_FIS.LOG_CONTABILIZACAO' >/dev/null").c_str()),
                  0);
    }
    void TearDown() override { std::system(("rm -rf '" + folder_ + "'").c_str()); }

    std::string path() const { return folder_ + "/norva/demo.norvadb"; }
    static bool exists(const std::string& file) { return access(file.c_str(), F_OK) == 0; }

    std::string folder_ = "/tmp/norva-host-test-XXXXXX";
};

TEST_F(OutdatedDatabase, OneNamedByTheUserIsRefusedWithWhatToDo)
{
    // Named with --database, the outdated file is left as it is: status 1, advice to re-create it
    // with --force, and no .old copy.
    const Outcome outcome = runHost("QT_QPA_PLATFORM=offscreen", "--database '" + path() + "' < /dev/null");
    EXPECT_EQ(outcome.status, 1) << outcome.output;
    EXPECT_NE(outcome.output.find("made by an earlier version"), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("norva-db create --demo --force " + path()), std::string::npos) << outcome.output;
    EXPECT_FALSE(exists(path() + ".old"));
}

TEST_F(OutdatedDatabase, TheDemosOwnIsSetAsideAndMadeAgain)
{
    // Without --database the host opens the demo's file under XDG_DATA_HOME, which is folder_
    // here.
    const Outcome outcome = runHost("QT_QPA_PLATFORM=offscreen XDG_DATA_HOME='" + folder_ + "'", "--modeless < /dev/null");
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("it is kept as " + path() + ".old"), std::string::npos) << outcome.output;
    EXPECT_TRUE(exists(path() + ".old"));
    // The query succeeds only if the re-made database has the table that SetUp dropped.
    EXPECT_EQ(std::system(("'" NORVA_DB_PATH "' sql '" + path() +
                           "' 'SELECT COUNT(*) FROM NORVA_FIS.LOG_CONTABILIZACAO' >/dev/null").c_str()),
              0);
}

}  // namespace
}  // namespace norva::test
