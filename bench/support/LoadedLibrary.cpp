#include "LoadedLibrary.h"

#include <stdexcept>

#include "data/DataModule_Library.h"

namespace norva::bench {

using namespace Qt::StringLiterals;

LoadedLibrary::LoadedLibrary(std::optional<suite::DemoData> demo)
{
    // Its windows are measured, not looked at: no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    const QString path = dir.filePath(u"bench.norvadb"_s);
    suite::CreateOptions options;
    options.demo = demo;
    options.rolePassword = u"BenchRolePassword"_s;
    suite::createDatabase(path, options);
    if (norva_db_open(path.toUtf8().constData(), nullptr, "NORVA", &host) != 0)
        throw std::runtime_error(norva_last_error());
    host::LibraryEnvironment environment{dir.path(), {}};
    application = std::make_unique<host::LibraryApplication>([environment] { return environment; });
    data::DataModule_Library->Database1.adopt(host);
}

LoadedLibrary::~LoadedLibrary()
{
    application.reset();
    norva_db_close(host);
}

}  // namespace norva::bench
