#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

#include "LibraryTest.h"
#include "SuiteHost.h"

namespace norva::search {
class DBGrid;
}

namespace norva::test {

// The search dialogs on a suite database with demo data, made once for all
// cases, plus company 90 with a few accounts of known texts. The library is
// loaded with the host's handle adopted.
class SearchDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Answers the next modal window: shows it, makes it active, runs
    // `steps`, which must end it, and returns its modal result.
    void onModal(std::function<void(QDialog&)> steps);
    int modalCalls = 0;

    // The grid's rows, values joined by '|', rows by ';' (Null as empty).
    static QString shown(const search::DBGrid& grid);
    // Rows of a statement run on the host's handle, in the same form.
    static QString rows(const QString& sql);

    ScriptedUserInterface ui_;
    std::unique_ptr<host::LibraryApplication> application_;

private:
    static SuiteHost* host_;
};

}  // namespace norva::test
