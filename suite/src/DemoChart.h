#pragma once

#include <QHash>
#include <QString>

namespace norva::engine {
class Connection;
}

namespace norva::suite::demo {

// The demo companies' charts of accounts: the usual Brazilian shape under the
// mask 9.9.99.999, the same account codes in every company, plus what each
// company needs to show the structure checks.
class DemoChart {
public:
    static const QString mask;

    // Inserts the chart of `company`.
    static void insert(engine::Connection& connection, qint64 company);
    // The account code of a classification of the common chart.
    static qint64 code(const QString& classification);
    // An account that exists but takes no postings because it is inactive, is
    // synthetic, or is flagged with an invalid structure in `company`.
    static qint64 inactiveAccount();
    static qint64 syntheticAccount();
    static qint64 invalidStructureAccount(qint64 company);
    // Companies with such flagged accounts.
    static bool hasInvalidStructure(qint64 company);
};

}  // namespace norva::suite::demo
