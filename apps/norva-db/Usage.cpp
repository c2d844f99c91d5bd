/*
 * Builds norva-db's help text: the synopsis, then a raw string literal describing the sql command,
 * its options, output and exit status, followed by the suite's own text for the create command.
 */
#include "Usage.h"

#include "norva/suite/CreateCommand.h"

namespace norva::db {

using namespace Qt::StringLiterals;

QString synopsis()
{
    // Each usage line ends in a newline, and the raw text below starts with one, so a blank line
    // separates them.
    return u"Usage: norva-db sql FILE [--bind NAME=VALUE]... [STATEMENT]...\n"
           u"       norva-db create [--demo [--movements N] [--seed S]] [--force] [--role-password-file FILE] FILE\n"
           u"       norva-db --help\n"_s;
}

QString usageText()
{
    // The raw string is kept exactly as written, indentation included. Its claims mirror the code:
    // the value prefixes follow BindArgument's parsing, the splitting rules follow ScriptSplitter,
    // the field forms follow ResultPrinter, and the statuses 0, 1 and 2 are the ExitCode values,
    // so a change to any of these must be made here too.
    return synopsis() + uR"(
The Norva embedded database's own shell.

Commands:
  sql FILE    Runs Oracle-dialect SQL statements and PL/SQL blocks on the
              existing database FILE, in order. Each STATEMENT argument is one
              statement or block (one holding a second statement is refused,
              and so is a NUL byte). Without any, they are read from standard
              input: ';' ends a statement; a text starting with BEGIN or
              DECLARE is a block, ended by a line holding only '/' (or by the
              end of input). ';' inside a block, a string literal or a comment
              ends nothing.
              Each statement commits on its own; the first one that fails
              stops the run, and those before it keep their effect.
              A line "set serveroutput on" (or "off") between statements
              turns the showing of DBMS_OUTPUT on or off, as in SQL*Plus.

Options:
  --bind NAME=VALUE  Gives the placeholder :NAME this value in every statement
                     that uses it. VALUE is read as:
                       null:                         NULL
                       date:YYYY-MM-DD               a date
                       datetime:YYYY-MM-DD HH:MM:SS  a date with its time
                       text:ANYTHING                 the text ANYTHING as is
                       a number (42, -2.5, 1e3)      a number
                       anything else                 a text
  --serveroutput     Shows the lines blocks write with DBMS_OUTPUT.PUT_LINE,
                     after each statement, as SQL*Plus's SET SERVEROUTPUT ON.
  -h, --help         Shows this help.
  --                 Ends the options: every later argument is a statement.

Output:
  Each query prints a header line of its column names, then one line per row,
  the fields separated by tabs. NULL is an empty field, numbers are written as
  Oracle writes them (5, 2.5, .5) and dates as YYYY-MM-DD HH24:MI:SS.
  Other statements print nothing, except the DBMS_OUTPUT lines of a block
  when server output is on.

Exit status:
  0 when every statement ran, 1 when one failed or FILE could not be opened
  (Oracle's error text goes to standard error), 2 on a wrong command line.

)"_s + suite::createCommandUsage();
}

}  // namespace norva::db
