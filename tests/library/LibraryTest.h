#pragma once

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "data/DataModule_Library.h"
#include "forms/UserInterface.h"
#include "host/LibraryApplication.h"
#include "EngineFixture.h"
#include "SuiteStandIns.h"
#include "norva/engine/Connection.h"

class QAbstractItemView;
class QModelIndex;
struct norva_db;

namespace norva::test {

// Answers every message box and modal window of the library and keeps what
// was shown. Installed for its lifetime.
class ScriptedUserInterface : public forms::UserInterface {
public:
    struct Message {
        QString text;
        forms::MessageIcon icon;
        forms::MessageButtons buttons;
    };

    ScriptedUserInterface();
    ~ScriptedUserInterface() override;

    forms::MessageAnswer message(const QString& text, forms::MessageIcon icon, forms::MessageButtons buttons) override;
    int showModal(QDialog& dialog) override;

    QStringList texts() const;

    QList<Message> messages;
    QList<forms::MessageAnswer> answers;  // taken in order; then OK or Yes
    std::function<int(QDialog&)> onModal;  // answers modal windows (default: Rejected)

private:
    forms::UserInterface* previous_;
};

// Collects every Qt log message, debug ones of the library included.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    static QStringList lines();
};

// The tooltip a grid shows when the mouse rests on the cell at `index` (the
// cell is scrolled into view first); empty when it shows none.
QString toolTipAt(QAbstractItemView& grid, const QModelIndex& index);

// A real database file in a temporary folder with the suite's stand-ins, the
// host's handle on it, and the library loaded with settings that point at it.
class LibraryTest : public ::testing::Test {
protected:
    static constexpr const char* rolePassword = "K7Q2M9X4R1T8W3Z6B5N0P2L4H9JDF";

    void SetUp() override;
    void TearDown() override;

    // Settings of the connection the library opens by itself: this database,
    // the role with its right password.
    data::DeploymentSettings settings() const;
    // Loads the library (Qt application object included when none exists).
    void load(const host::LibraryEnvironment& environment);
    void load() { load({dir_.path(), settings()}); }

    data::TDataModule_Library& module() const;
    // The host's own handle and its connection, for seeding and checking.
    norva_db* hostHandle() const { return host_; }
    engine::Connection& hostConnection() const;
    // The engine connection of the library's component, while it has one.
    std::shared_ptr<engine::Connection> libraryConnection() const;

    QString query(const QString& sql) const;  // rows as "a|b;c|d"
    // Writes "traducaodevexpress.ini" into the host's folder of load().
    void writeTranslationFile(const QString& content) const;
    void exec(const QString& sql) const;

    QTemporaryDir dir_;
    QString path_;
    ScriptedUserInterface ui_;
    std::unique_ptr<host::LibraryApplication> application_;

private:
    norva_db* host_ = nullptr;
};

}  // namespace norva::test
