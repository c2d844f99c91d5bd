#pragma once

#include <QString>
#include <QVariant>

namespace norva::db {

// A placeholder value given on the command line as --bind NAME=VALUE.
struct BindArgument {
    QString name;  // as written, with or without the leading colon
    QVariant value;

    // Reads NAME=VALUE; VALUE takes the type its prefix or form tells (see
    // norva-db --help). Throws UsageError on a malformed argument.
    static BindArgument parse(const QString& argument);
};

}  // namespace norva::db
