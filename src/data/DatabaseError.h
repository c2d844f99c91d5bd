#pragma once

#include <QString>
#include <stdexcept>

class QSqlError;

namespace norva::data {

// A failure of the database, carrying the database's own text
// ("ORA-00942: table or view does not exist"). It never carries the statement,
// which may hold a password.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& text);
    explicit DatabaseError(const QSqlError& error);

    QString text() const { return QString::fromUtf8(what()); }
};

}  // namespace norva::data
