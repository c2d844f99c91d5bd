#pragma once

#include <QString>

namespace norva::test {

// Writes to `path` the suite's database with demo data of seed 1 and
// `movements` movements, its role NORVA_USER protected by `rolePassword`.
// Building one takes far longer than copying it, so each kind is built once
// per process and copied from then on. Throws std::runtime_error when the
// copy fails, and engine::OracleError when the build does.
void copyDemoDatabase(qint64 movements, const QString& rolePassword, const QString& path);

}  // namespace norva::test
