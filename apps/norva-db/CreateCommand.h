#pragma once

#include <QStringList>

#include "Console.h"

namespace norva::db {

// "norva-db create": builds a suite database, as the suite's own code does.
struct CreateCommand {
    static int main(const QStringList& arguments, Console& console);
};

}  // namespace norva::db
