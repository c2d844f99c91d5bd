/*
 * Runs the sql subcommand: parses its arguments, opens the database file through the engine, then
 * executes each statement given as an argument or, with none given, each one the ScriptSplitter
 * cuts from standard input. Every statement gets all the --bind values, prints its rows when it
 * returns any, and is followed by its DBMS_OUTPUT lines. The first OracleError stops the run and
 * run() reports it as Failure, while a UsageError from parsing is left to main's caller.
 */
#include "SqlCommand.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "ResultPrinter.h"
#include "ScriptSplitter.h"
#include "Usage.h"
#include "norva/engine/Connection.h"
#include "norva/engine/Errors.h"
#include "norva/engine/Session.h"
#include "norva/engine/Statement.h"

namespace norva::db {

using namespace Qt::StringLiterals;

SqlCommand::Arguments SqlCommand::Arguments::parse(const QStringList& arguments)
{
    Arguments parsed;
    QStringList positional;
    bool options = true;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // After "--", and for "-" alone or any text not starting with '-', the argument is
        // positional.
        if (!options || argument == u"-"_s || !argument.startsWith(u'-')) {
            positional << argument;
        } else if (argument == u"--"_s) {
            options = false;
        } else if (argument == u"--serveroutput"_s) {
            parsed.serverOutput = true;
        } else if (argument == u"--bind"_s) {
            // The value is the next argument, which the loop then skips.
            if (++i == arguments.size())
                throw UsageError{u"--bind needs NAME=VALUE"_s};
            parsed.binds << BindArgument::parse(arguments[i]);
        } else if (argument.startsWith(u"--bind="_s)) {
            // sliced(7) drops "--bind=", so "--bind=n=5" gives "n=5".
            parsed.binds << BindArgument::parse(argument.sliced(7));
        } else {
            throw UsageError{u"unknown option '%1'"_s.arg(argument)};
        }
    }
    if (positional.isEmpty())
        throw UsageError{u"sql needs the database FILE"_s};
    // Options may sit before or after FILE, which is always the first positional; "sql --bind n=1
    // f.db 'SELECT :n FROM dual'" gives file f.db and one statement.
    parsed.file = positional.takeFirst();
    parsed.statements = positional;
    return parsed;
}

SqlCommand::SqlCommand(Arguments arguments, Console& console) : arguments_(std::move(arguments)), console_(console) {}

int SqlCommand::main(const QStringList& arguments, Console& console)
{
    return SqlCommand(Arguments::parse(arguments), console).run();
}

int SqlCommand::run()
{
    // The engine would report a missing file as an unresolvable connect
    // identifier, which tells a shell user nothing.
    if (!QFileInfo(arguments_.file).isFile()) {
        console_.fail(u"%1: no such database file"_s.arg(arguments_.file));
        return Failure;
    }
    try {
        connection_ = engine::Connection::open(arguments_.file, engine::Session::defaultSession());
        // Server output starts as the option says; a SET SERVEROUTPUT line in a script can change
        // it later.
        connection_->enableOutput(arguments_.serverOutput);
        if (arguments_.statements.isEmpty()) {
            runScript();
        } else {
            for (const QString& sql : std::as_const(arguments_.statements))
                execute(sql);
        }
    } catch (const engine::OracleError& error) {
        console_.fail(error.text());
        return Failure;
    }
    console_.out().flush();
    return Success;
}

void SqlCommand::runScript()
{
    ScriptSplitter splitter;
    QString line;
    while (console_.in().readLineInto(&line)) {
        // Only when idle, so such a line inside a pending block or string is passed on as text.
        if (splitter.idle() && setServerOutput(line))
            continue;
        for (const QString& sql : splitter.addLine(line))
            execute(sql);
    }
    // A statement or block still unterminated at the end of input runs too.
    if (const QString rest = splitter.finish(); !rest.isEmpty())
        execute(rest);
}

bool SqlCommand::setServerOutput(const QString& line)
{
    // Accepts "SET SERVEROUT ON;" and "set serveroutput on size 1000000", as the text after the
    // word may run up to one optional ';'.
    static const QRegularExpression command(u"^\\s*set\\s+serverout(?:put)?\\s+(on|off)\\b[^;]*;?\\s*$"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    const auto match = command.match(line);
    if (!match.hasMatch())
        return false;
    connection_->enableOutput(match.captured(1).compare(u"on"_s, Qt::CaseInsensitive) == 0);
    return true;
}

void SqlCommand::execute(const QString& sql)
{
    try {
        engine::Statement statement(connection_, sql);
        for (const BindArgument& bind : std::as_const(arguments_.binds))
            statement.bind(bind.name, bind.value);
        statement.execute();
        if (statement.returnsRows())
            ResultPrinter(console_.out()).print(statement);
    } catch (const engine::OracleError&) {
        printOutput();  // what a failing block wrote before it failed is shown too
        throw;
    }
    // Output lines are printed after any rows, in the order takeOutput returns them.
    printOutput();
    // A terminal user sees each result as soon as it is there.
    console_.out().flush();
}

// DBMS_OUTPUT's lines after the statement that wrote them.
void SqlCommand::printOutput()
{
    for (const QString& line : connection_->takeOutput())
        console_.out() << line << '\n';
}

}  // namespace norva::db
