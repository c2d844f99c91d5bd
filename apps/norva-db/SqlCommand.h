#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "BindArgument.h"
#include "Console.h"

namespace norva::engine {
class Connection;
}

namespace norva::db {

// norva-db sql FILE [--bind NAME=VALUE]... [--serveroutput] [STATEMENT]...
class SqlCommand {
public:
    struct Arguments {
        QString file;
        QList<BindArgument> binds;
        QStringList statements;
        bool serverOutput = false;  // shows DBMS_OUTPUT's lines, as SET SERVEROUTPUT ON does

        // Reads the arguments that follow "sql". Throws UsageError.
        static Arguments parse(const QStringList& arguments);
    };

    SqlCommand(Arguments arguments, Console& console);

    // Parses and runs; returns the exit code.
    static int main(const QStringList& arguments, Console& console);
    int run();

private:
    // Throws OracleError.
    void runScript();
    void execute(const QString& sql);
    // SET SERVEROUTPUT ON|OFF on a line of its own; false for any other line.
    bool setServerOutput(const QString& line);
    void printOutput();

    Arguments arguments_;
    Console& console_;
    std::shared_ptr<engine::Connection> connection_;
};

}  // namespace norva::db
