#pragma once

#include <QString>

#include "data/SessionAdopter.h"

namespace norva::host {

class LibraryApplication;

// The handoff: the library's connection component takes the host's open
// database session, the host's parameter rows become its parameter list (and
// are deleted), and "LANGUAGE" becomes the active language. Catches nothing:
// a failure ends it at the failing step.
void DBSync(LibraryApplication& application, data::HostHandle handle);

// "LANGUAGE" as an integer; 1 when it is missing, empty or not an integer
// (a trailing blank makes it not an integer).
int languageParameter(const QString& value);

}  // namespace norva::host
