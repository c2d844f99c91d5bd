#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "LibraryTest.h"
#include "host/LibraryApplication.h"

struct norva_db;

namespace norva::test {

// The library loaded and holding the host's handle on a copy of the suite's
// demo database, opened as the demo user NORVA. The server clock's offset is
// put back after each test.
class DemoLibraryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a statement on the host's connection (the library's session).
    void exec(const QString& sql) const;
    // Makes `company` the session's current company.
    void setCurrentCompany(int company) const;

    QTemporaryDir dir_;
    ScriptedUserInterface ui_;
    std::unique_ptr<host::LibraryApplication> application_;
    norva_db* host_ = nullptr;
};

}  // namespace norva::test
