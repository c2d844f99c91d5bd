#pragma once

#include <QString>
#include <stdexcept>

namespace norva::data {

// What every row holder throws when asked for a column its rows lack; the
// holder's name leads the message where it has one.
inline std::runtime_error fieldNotFound(const QString& field, const QString& holder = {})
{
    const std::string message = "Field '" + field.toStdString() + "' not found";
    return std::runtime_error(holder.isEmpty() ? message : holder.toStdString() + ": " + message);
}

}  // namespace norva::data
