// Forced into each of Qt's SQL autotest programs ahead of their own code
// (tests/qtsql/CMakeLists.txt): it points their list of test databases at a
// fresh database of the embedded engine and changes nothing else of theirs.
//
// Qt's test helper (tst_databases.h) adds the databases that the JSON file in
// QT_TEST_DATABASES_FILE names; CTest sets it to this build's file, which
// names the driver alias below and the database file conformance.norvadb in
// the program's working folder.
#pragma once

#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriverCreator>

#include "norva/engine/Connection.h"
#include "norva/engine/DatabaseFiles.h"
#include "norva/engine/Driver.h"
#include "norva/engine/Session.h"

namespace norva::qtsql {

// Qt's tests choose the functions they run only on Oracle by the driver's
// name (generic_data("QOCI")), and everything else by dbmsType(). The engine's
// driver is therefore also registered under a name starting with QOCI; it is
// the same driver, QNORVA, reporting itself as Oracle.
inline constexpr const char* driverAlias = "QOCI_NORVA";
inline constexpr const char* databaseFile = "conformance.norvadb";

inline bool prepareConformanceDatabase()
{
    const QString file = QString::fromLatin1(databaseFile);
    engine::removeStaleCompanions(file);
    QFile::remove(file);
    engine::OpenOptions options;
    options.create = true;
    engine::Connection::open(file, engine::Session::defaultSession(), options)->close();
    QSqlDatabase::registerSqlDriver(QString::fromLatin1(driverAlias), new QSqlDriverCreator<engine::Driver>);
    return true;
}

inline const bool conformanceDatabaseReady = prepareConformanceDatabase();

}  // namespace norva::qtsql
