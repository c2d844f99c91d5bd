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

// norva-db sql FILE [--bind NAME=VALUE]... [STATEMENT]...
class SqlCommand {
public:
    struct Arguments {
        QString file;
        QList<BindArgument> binds;
        QStringList statements;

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

    Arguments arguments_;
    Console& console_;
    std::shared_ptr<engine::Connection> connection_;
};

}  // namespace norva::db
