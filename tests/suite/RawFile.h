#pragma once

#include <QString>

namespace norva::test {

// Writes into a database file around the engine, as another program could:
// plain SQLite on the file, the table names as the file keeps them
// ("NORVA_FIS.INTEGRACAO_CONTABIL"), foreign keys and CHECK constraints not
// enforced. Returns SQLite's message of a failure, or an empty string.
QString writeAroundTheEngine(const QString& path, const QString& sql);

}  // namespace norva::test
