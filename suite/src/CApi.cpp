// C entry point for hosts without Qt that build a demo database on first run.
#include <QString>

#include "RolePassword.h"
#include "norva/engine/Errors.h"
#include "norva/suite/Database.h"
#include "norva/suite/Export.h"

using namespace Qt::StringLiterals;

// Builds a suite database at `path`, with demo data when `demo` is not 0. The
// role password comes from NORVA_ROLE_PASSWORD, as for "norva-db create";
// without it the role gets a random one. Returns 0, or an Oracle error code
// whose text norva_last_error() gives.
extern "C" NORVA_SUITE_EXPORT int norva_suite_create_database(const char* path, int demo, long long movements,
                                                             unsigned seed)
{
    try {
        norva::suite::CreateOptions options;
        if (demo)
            options.demo = norva::suite::DemoData{seed, movements};
        const QString password = qEnvironmentVariable("NORVA_ROLE_PASSWORD");
        if (!password.isEmpty() && !norva::suite::rolePassword::isAcceptable(password))
            throw norva::engine::OracleError(988, u"missing or invalid password(s)"_s);
        options.rolePassword = password;
        norva::suite::createDatabase(QString::fromUtf8(path ? path : ""), options);
        return 0;
    } catch (const norva::engine::OracleError& e) {
        norva::engine::recordLastError(e);
        return e.code() ? e.code() : -1;
    }
}
