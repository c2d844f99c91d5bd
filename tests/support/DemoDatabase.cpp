#include "DemoDatabase.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <stdexcept>

#include "norva/suite/Database.h"

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;

// The database of these movements and role password, built on first use.
QString builtDemoDatabase(qint64 movements, const QString& rolePassword)
{
    static QTemporaryDir folder;
    static QHash<QString, QString> built;  // file by movements and password
    const QString kind = u"%1\n%2"_s.arg(movements).arg(rolePassword);
    if (const auto found = built.constFind(kind); found != built.cend())
        return *found;
    if (!folder.isValid())
        throw std::runtime_error("no temporary folder for the demo databases: " + folder.errorString().toStdString());
    const QString file = folder.filePath(u"demo-%1.norvadb"_s.arg(built.size()));
    suite::CreateOptions options;
    options.demo = suite::DemoData{1, movements};
    options.rolePassword = rolePassword;
    suite::createDatabase(file, options);
    built.insert(kind, file);
    return file;
}

}  // namespace

void copyDemoDatabase(qint64 movements, const QString& rolePassword, const QString& path)
{
    const QString source = builtDemoDatabase(movements, rolePassword);
    if (!QFile::copy(source, path))
        throw std::runtime_error("cannot copy the demo database to " + path.toStdString());
}

}  // namespace norva::test
