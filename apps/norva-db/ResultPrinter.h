#pragma once

#include <QString>
#include <QTextStream>
#include <QVariant>

namespace norva::engine {
class Statement;
}

namespace norva::db {

// Writes query results in a form made for pipes: a header line of the column
// names, then one line per row, the fields separated by tabs.
class ResultPrinter {
public:
    explicit ResultPrinter(QTextStream& out) : out_(out) {}

    // Prints the rest of the rows of an executed query.
    void print(engine::Statement& query);

    // A value as Oracle's tools show it: NULL as nothing, 5 rather than 5.0,
    // dates as YYYY-MM-DD HH24:MI:SS.
    static QString field(const QVariant& value);

private:
    QTextStream& out_;
};

}  // namespace norva::db
