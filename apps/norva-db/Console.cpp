/*
 * Wraps the process's standard streams in QTextStreams set to UTF-8, and writes failures to
 * standard error only after flushing standard output.
 */
#include "Console.h"

#include <QStringConverter>
#include <cstdio>

namespace norva::db {

Console::Console() : in_(stdin), out_(stdout), err_(stderr)
{
    in_.setEncoding(QStringConverter::Utf8);
    out_.setEncoding(QStringConverter::Utf8);
    err_.setEncoding(QStringConverter::Utf8);
}

void Console::fail(const QString& message)
{
    out_.flush();
    err_ << "norva-db: " << message << Qt::endl;
}

}  // namespace norva::db
