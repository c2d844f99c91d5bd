// norva-db: the command-line tool of the Norva embedded database. Each command
// is a class of its own; main only picks it by its first argument.
#include <QCoreApplication>
#include <QStringList>

#include "Console.h"
#include "CreateCommand.h"
#include "SqlCommand.h"
#include "Usage.h"

namespace norva::db {
namespace {

using namespace Qt::StringLiterals;

struct Command {
    QStringView name;
    int (*main)(const QStringList& arguments, Console& console);
};

constexpr Command commands[] = {
    {u"sql", &SqlCommand::main},
    {u"create", &CreateCommand::main},
};

bool asksForHelp(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (argument == u"--"_s)
            return false;
        if (argument == u"--help"_s || argument == u"-h"_s)
            return true;
    }
    return false;
}

int dispatch(const QStringList& arguments, Console& console)
{
    if (arguments.isEmpty()) {
        console.err() << usageText();
        return UsageFailure;
    }
    if (asksForHelp(arguments)) {
        console.out() << usageText();
        return Success;
    }
    try {
        for (const Command& command : commands) {
            if (arguments.front() == command.name)
                return command.main(arguments.sliced(1), console);
        }
        throw UsageError{u"unknown command '%1'"_s.arg(arguments.front())};
    } catch (const UsageError& error) {
        console.fail(error.message);
        console.err() << synopsis() << "Try 'norva-db --help' for more information.\n";
        return UsageFailure;
    }
}

}  // namespace
}  // namespace norva::db

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    norva::db::Console console;
    return norva::db::dispatch(QCoreApplication::arguments().sliced(1), console);
}
