#include "data/DatabaseError.h"

#include <QSqlError>

namespace norva::data {
namespace {

// The database's text when it gave one; the driver's own words otherwise
// (a driver that could not even reach the database).
QString textOf(const QSqlError& error)
{
    return error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
}

}  // namespace

DatabaseError::DatabaseError(const QString& text) : std::runtime_error(text.toStdString()) {}

DatabaseError::DatabaseError(const QSqlError& error) : DatabaseError(textOf(error)) {}

}  // namespace norva::data
