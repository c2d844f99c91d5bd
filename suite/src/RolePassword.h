#pragma once

#include <QString>

namespace norva::suite::rolePassword {

// The role the suite's screens enable on a connection of their own.
inline const QString roleName = QStringLiteral("NORVA_USER");

// Whether a password can protect the role: the screens send it unquoted in
// "SET ROLE ... IDENTIFIED BY", so it must be an Oracle identifier of at most
// 30 characters (a letter, then letters, digits, _, $ or #).
bool isAcceptable(const QString& password);

// 29 upper-case letters and digits from the system's secure random source,
// starting with a letter.
QString random();

}  // namespace norva::suite::rolePassword
