#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVariantHash>

#include "DemoDatabase.h"

namespace norva::engine {
class Connection;
}
struct norva_db;

namespace norva::test {

// What a library test's database file holds.
enum class Schema {
    StandIns,   // nothing but the suite's stand-ins (SuiteStandIns.h)
    SuiteDemo,  // the suite's schema with demo data
};

// A database file in a temporary folder of its own, opened through the
// engine's C API as a host opens it, as the user NORVA: what the library's
// fixture hands to the library. The role NORVA_USER has rolePassword.
class HostDatabase {
public:
    static constexpr const char* rolePassword = testRolePassword;

    // `demoMovements`: how many the demo data of Schema::SuiteDemo holds.
    HostDatabase(Schema schema, qint64 demoMovements);
    ~HostDatabase();
    HostDatabase(const HostDatabase&) = delete;
    HostDatabase& operator=(const HostDatabase&) = delete;

    const QString& path() const { return path_; }
    norva_db* handle() const { return handle_; }
    // The host's connection, which the library shares once handed over.
    engine::Connection& connection() const;

    void exec(const QString& sql, const QVariantHash& binds = {}) const;
    QString query(const QString& sql) const;  // "a|b;c|d", NULL as <null>
    QString rows(const QString& sql) const;   // "a|b;c|d", NULL as empty

private:
    QTemporaryDir dir_;
    QString path_;
    norva_db* handle_ = nullptr;
};

}  // namespace norva::test
