#pragma once

#include <QStringList>
#include <QTextStream>

#include "norva/suite/Export.h"

namespace norva::suite {

// "norva-db create": `arguments` are those after the command name. Returns the
// exit status: 0 done, 1 failed (message on `err`), 2 wrong command line.
NORVA_SUITE_EXPORT int runCreateCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);

// The command's help text, for "norva-db --help".
NORVA_SUITE_EXPORT QString createCommandUsage();

}  // namespace norva::suite
