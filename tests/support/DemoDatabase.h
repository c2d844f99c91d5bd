#pragma once

#include <QString>

namespace norva::test {

// The password of the role NORVA_USER in the tests' databases.
inline constexpr const char* testRolePassword = NORVA_TEST_ROLE_PASSWORD;

// Writes to `path` the suite's database with demo data of seed 1 and
// `movements` movements, its role NORVA_USER protected by testRolePassword.
// Building one takes far longer than copying it, so the build makes the
// sizes the tests use (tests/CMakeLists.txt) and the tests copy them. Throws
// std::runtime_error when there is none of that size or the copy fails.
void copyDemoDatabase(qint64 movements, const QString& path);

}  // namespace norva::test
