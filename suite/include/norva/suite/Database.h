#pragma once

#include <QString>
#include <optional>

#include "norva/suite/Export.h"

namespace norva::engine {
class Connection;
}

namespace norva::suite {

// Demo data: companies with their branches, charts of accounts, fiscal years
// and twelve months of sub-ledger movements to post. The same seed and size
// always give the same rows.
struct DemoData {
    quint64 seed = 1;
    qint64 movements = 5000;
};

struct CreateOptions {
    // Demo data to load; none gives an empty suite database.
    std::optional<DemoData> demo;
    // Replace an existing file. The old file is replaced only once the new
    // one is complete.
    bool force = false;
    // Password of the role NORVA_USER. Empty: a random one that is never
    // shown, so that no guessable password ever protects the role.
    QString rolePassword;
};

struct CreateResult {
    bool rolePasswordGenerated = false;
};

// Builds a suite database file: schema, stored routines, role and optional
// demo data. Refuses an existing file unless `force`. Throws
// engine::OracleError.
NORVA_SUITE_EXPORT CreateResult createDatabase(const QString& path, const CreateOptions& options);

// The schema objects on an open, empty database, in one transaction; the file
// then loads this library's routines whenever it is opened.
NORVA_SUITE_EXPORT void createSchema(engine::Connection& connection, const QString& rolePassword);

// Demo rows on a database that has the schema and nothing else, in one
// transaction.
NORVA_SUITE_EXPORT void loadDemoData(engine::Connection& connection, const DemoData& demo);

}  // namespace norva::suite
