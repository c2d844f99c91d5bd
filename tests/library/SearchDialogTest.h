#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

#include "LibraryFixture.h"

namespace norva::search {
class DBGrid;
}

namespace norva::test {

// The search dialogs on a suite database with demo data, made once for all
// cases, plus company 90 with a few accounts of known texts. The library is
// loaded with the host's handle adopted.
class SearchDialogTest : public LibraryFixture<LibraryOptions{.schema = Schema::SuiteDemo,
                                                             .demoMovements = 200,
                                                             .sharing = Sharing::PerSuite,
                                                             .handoff = Handoff::Adopt}> {
protected:
    static void SetUpTestSuite();

    // Answers the next modal window: shows it, makes it active, runs
    // `steps`, which must end it, and returns its modal result.
    void onModal(std::function<void(QDialog&)> steps);
    int modalCalls = 0;

    // The grid's rows, values joined by '|', rows by ';' (Null as empty),
    // as rows() gives a statement's.
    static QString shown(const search::DBGrid& grid);
};

}  // namespace norva::test
