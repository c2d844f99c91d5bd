#pragma once

#include <QSqlError>

#include "norva/engine/Errors.h"

namespace norva::engine::qt {

// The suite's error translation reads the database text, so the Oracle text
// travels unchanged as databaseText and its code as nativeErrorCode.
inline QSqlError toSqlError(const QString& driverText, const OracleError& error, QSqlError::ErrorType type)
{
    return QSqlError(driverText, error.text(), type, QString::number(error.code()));
}

}  // namespace norva::engine::qt
