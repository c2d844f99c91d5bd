#pragma once

#include "EngineFixture.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>
#include <initializer_list>

namespace norva::test {

// A suite database on a real file: the schema with its routines and
// reference data, opened as the default user NORVA.
class SuiteTest : public EngineTest {
protected:
    static const QString rolePassword;

    // One row of a chart of accounts; described as "CONTA " and its code.
    struct Account {
        int code;
        const char16_t* classification;
        const char16_t* type;  // "S" synthetic, "A" analytic
        QVariant parent;
        int valid;   // ESTRUTURA_VALIDA
        int active;  // ATIVA
    };

    void SetUp() override;
    // A failed posting's run-log row is written on a thread of its own; none
    // may outlive the test's file.
    void TearDown() override;

    // Runs a block the way the screens do, returning the Oracle text of its
    // failure or an empty string.
    QString runBlock(const QString& block, const QVariantHash& binds = {});
    // GERA_CONTABILIZACAO with the screens' binds: numbers as double, the
    // start as a date, the end as a date-time.
    QString post(double company, double branchKey, QDate first, QDate last, double origin = 0);
    void insertAccounts(int company, std::initializer_list<Account> accounts);
    // A table's rows in key order, for comparing whole tables.
    QString dump(const QString& table, const QString& order);
};

// The Oracle text of a failure, or an empty string when `run` succeeds.
template <typename Run>
QString failureOf(Run run)
{
    try {
        run();
    } catch (const engine::OracleError& e) {
        return e.text();
    }
    return {};
}

}  // namespace norva::test
