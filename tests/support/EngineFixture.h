#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <QVariantHash>
#include <memory>

#include "norva/engine/Connection.h"
#include "norva/engine/Errors.h"
#include "norva/engine/Session.h"
#include "norva/engine/Statement.h"

namespace norva::test {

// Text of a value for comparisons: NULL as <null>, numbers as Oracle prints
// them, dates as yyyy-MM-dd HH:mm:ss.
QString show(const QVariant& value);

// All rows of a query: values joined by '|', rows by ';'.
QString rows(engine::Statement& statement);
QString columnNames(engine::Statement& statement);

// A file's permission bits, as chmod takes them (0600).
int permissionBits(const QString& path);

// A fresh database file in a temporary folder, opened in the default session.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;

    std::shared_ptr<engine::Connection> open(std::shared_ptr<engine::Session> session = {});
    // Runs a statement and returns its rows (see rows()).
    QString query(const QString& sql, const QVariantHash& binds = {});
    void exec(const QString& sql, const QVariantHash& binds = {});
    // The Oracle text of the failure a statement raises; fails the test when
    // it succeeds.
    QString failure(const QString& sql, const QVariantHash& binds = {});

    QTemporaryDir dir_;
    QString path_;
    std::shared_ptr<engine::Connection> db_;
};

}  // namespace norva::test

void PrintTo(const QString& text, std::ostream* os);
