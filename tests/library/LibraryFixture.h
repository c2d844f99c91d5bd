#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <QVariantHash>
#include <memory>
#include <stdexcept>

#include "EngineFixture.h"
#include "HostDatabase.h"
#include "LogCapture.h"
#include "SuiteStandIns.h"
#include "TestUserInterface.h"
#include "data/DataModule_Library.h"
#include "data/DeploymentSettings.h"
#include "host/LibraryApplication.h"
#include "norva/engine/Connection.h"

struct norva_db;

namespace norva::test {

// How long a test's database lives.
enum class Sharing {
    PerTest,   // a fresh one for each test: nothing another test wrote
    PerSuite,  // one for all tests of a test suite, for tests that only read
               // or put back what they change; made once when the test
               // program runs whole (CTest runs each case as a process)
};

// How SetUp gives the library the host's database.
enum class Handoff {
    None,    // not at all: the test loads the library itself (load())
    DBSync,  // loaded, then handed the handle by DBSync, as a host does:
             // the session's parameters and the error dialog come with it
    Adopt,   // loaded, then the data module adopts the handle, nothing more
};

struct LibraryOptions {
    Schema schema = Schema::StandIns;
    qint64 demoMovements = 0;  // of Schema::SuiteDemo
    Sharing sharing = Sharing::PerTest;
    Handoff handoff = Handoff::None;
};

// What every library fixture offers, whatever its options. Message boxes
// and modal windows go through ui_; the server clock's offset is put back
// after each test.
class LibraryFixtureBase : public ::testing::Test {
protected:
    static constexpr const char* rolePassword = HostDatabase::rolePassword;

    // A database of this test's own, closed by TearDown.
    HostDatabase& freshDatabase(Schema schema, qint64 demoMovements);
    // Opens the test on `database` and hands it to the library as `handoff`
    // says.
    void setUp(HostDatabase& database, Handoff handoff);
    void TearDown() override;

    // Settings of the connection the library opens by itself: this database,
    // the role with its right password.
    data::DeploymentSettings settings() const;
    // Loads the library (Qt application object included when none exists).
    void load(const host::LibraryEnvironment& environment);
    void load() { load({dir_.path(), settings()}); }

    data::TDataModule_Library& module() const;
    // The host's own handle and its connection, for seeding and checking.
    norva_db* hostHandle() const { return database_->handle(); }
    engine::Connection& hostConnection() const { return database_->connection(); }
    // The engine connection of the library's component, while it has one.
    std::shared_ptr<engine::Connection> libraryConnection() const;

    // On the host's connection, which the library shares once handed over.
    void exec(const QString& sql, const QVariantHash& binds = {}) const { database_->exec(sql, binds); }
    QString query(const QString& sql) const { return database_->query(sql); }  // NULL as <null>
    QString rows(const QString& sql) const { return database_->rows(sql); }    // NULL as empty
    // Makes `company` the session's current company.
    void setCurrentCompany(int company) const;

    // Writes "traducaodevexpress.ini" into the host's folder.
    void writeTranslationFile(const QString& content) const;

    QTemporaryDir dir_;  // the host's folder, one per test
    QString path_;       // the database file
    ScriptedUserInterface ui_;
    std::unique_ptr<host::LibraryApplication> application_;

private:
    std::unique_ptr<HostDatabase> ownDatabase_;  // of Sharing::PerTest
    HostDatabase* database_ = nullptr;
};

// The library's tests' fixture: a database as `options` says, opened by the
// host as the user NORVA, and the library loaded and handed it (or not).
template <LibraryOptions options>
class LibraryFixture : public LibraryFixtureBase {
protected:
    static void SetUpTestSuite()
    {
        if constexpr (options.sharing == Sharing::PerSuite)
            suiteDatabase_ = std::make_unique<HostDatabase>(options.schema, options.demoMovements);
    }

    static void TearDownTestSuite() { suiteDatabase_.reset(); }

    void SetUp() override
    {
        if constexpr (options.sharing == Sharing::PerSuite)
            setUp(suiteDatabase(), options.handoff);
        else
            setUp(freshDatabase(options.schema, options.demoMovements), options.handoff);
    }

    // The database of Sharing::PerSuite, for seeding it in SetUpTestSuite.
    static HostDatabase& suiteDatabase()
    {
        if (!suiteDatabase_)
            throw std::logic_error("the test suite's database was not made");
        return *suiteDatabase_;
    }

private:
    static inline std::unique_ptr<HostDatabase> suiteDatabase_;
};

// A fresh database with the suite's stand-ins for each test, the library not
// loaded: the tests of loading, connecting and handing over.
using LibraryTest = LibraryFixture<LibraryOptions{}>;

// The library holding the host's handle on a fresh copy of the suite's demo
// database for each test: the tests of screens that post.
using DemoLibraryTest = LibraryFixture<LibraryOptions{
    .schema = Schema::SuiteDemo, .demoMovements = 200, .sharing = Sharing::PerTest, .handoff = Handoff::Adopt}>;

}  // namespace norva::test
