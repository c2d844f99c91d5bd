// Forced into each of Qt's SQL autotest programs ahead of their own code
// (tests/qtsql/CMakeLists.txt): it points their list of test databases at a
// fresh database of the embedded engine and changes nothing else of theirs.
//
// Qt's test helper (tst_databases.h) adds the databases that the JSON file in
// QT_TEST_DATABASES_FILE names; CTest sets it to this build's file, which
// names the driver alias below and the database file conformance.norvadb in
// the program's working folder.
#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriverCreator>

#include "norva/engine/Connection.h"
#include "norva/engine/DatabaseFiles.h"
#include "norva/engine/Driver.h"
#include "norva/engine/Session.h"

namespace norva::qtsql {

// Qt's tests choose the functions they run only on Oracle by the driver's
// name (generic_data("QOCI")), and everything else by dbmsType(). Inside
// these programs the engine's driver is therefore also registered under the
// name of Qt's own Oracle driver (which Debian does not ship); it is the same
// driver, QNORVA, reporting itself as Oracle. A name of that length also
// keeps the tests' table names, cut to Oracle's 30 characters, apart.
inline constexpr const char* driverAlias = "QOCI";
inline constexpr const char* databaseFile = "conformance.norvadb";

// QtSql forgets its drivers when an application object ends (some of the
// tests make several in turn), so the alias is registered for each, as the
// engine registers its own name.
// A registered name takes precedence over a plug-in of that name.
inline void registerDriverAlias()
{
    QSqlDatabase::registerSqlDriver(QString::fromLatin1(driverAlias), new QSqlDriverCreator<engine::Driver>);
}

inline bool prepareConformanceDatabase()
{
    const QString file = QString::fromLatin1(databaseFile);
    engine::removeStaleCompanions(file);
    QFile::remove(file);
    engine::OpenOptions options;
    options.create = true;
    engine::Connection::open(file, engine::Session::defaultSession(), options)->close();
    registerDriverAlias();
    qAddPreRoutine(registerDriverAlias);
    return true;
}

inline const bool conformanceDatabaseReady = prepareConformanceDatabase();

}  // namespace norva::qtsql
