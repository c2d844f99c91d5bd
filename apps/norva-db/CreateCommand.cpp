/*
 * Hands "create" to the suite's command, then flushes both streams before returning its exit
 * status.
 */
#include "CreateCommand.h"

#include "norva/suite/CreateCommand.h"

namespace norva::db {

int CreateCommand::main(const QStringList& arguments, Console& console)
{
    const int status = suite::runCreateCommand(arguments, console.out(), console.err());
    console.out().flush();
    console.err().flush();
    return status;
}

}  // namespace norva::db
