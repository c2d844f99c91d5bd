#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "RolePassword.h"
#include "norva/engine/Connection.h"
#include "norva/engine/DatabaseFiles.h"
#include "norva/engine/Errors.h"
#include "norva/engine/Session.h"
#include "norva/suite/Database.h"

namespace norva::suite {

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void fileError(const QString& path, const QString& reason)
{
    // ORA-27040: file create error, as Oracle reports a data file it cannot make.
    throw engine::OracleError(27040, u"file create error, unable to create file %1: %2"_s.arg(path, reason));
}

// The companions SQLite keeps beside a database in WAL mode; stale ones of an
// old file would be replayed into a new file of the same name.
void removeCompanions(const QString& path)
{
    QFile::remove(path + u"-wal"_s);
    QFile::remove(path + u"-shm"_s);
}

}  // namespace

CreateResult createDatabase(const QString& path, const CreateOptions& options)
{
    const QFileInfo target(path);
    // Writing through a link would put the database wherever the link points,
    // with whatever mode a file made there gets.
    if (target.isSymLink())
        fileError(path, u"a symbolic link, not a file"_s);
    if (target.exists() && !options.force)
        fileError(path, u"the file exists"_s);
    if (target.exists() && !target.isFile())
        fileError(path, u"not a regular file"_s);

    // Built under a temporary name in the same folder, so that the file
    // appears, or replaces the old one, only once it is complete.
    QTemporaryFile building(QDir(target.absolutePath()).filePath(u".%1.XXXXXX"_s.arg(target.fileName())));
    if (!building.open())
        fileError(path, building.errorString());
    building.close();
    const QString buildPath = building.fileName();

    CreateResult result;
    QString password = options.rolePassword;
    if (password.isEmpty()) {
        password = rolePassword::random();
        result.rolePasswordGenerated = true;
    }
    try {
        engine::OpenOptions open;
        open.create = true;
        auto connection = engine::Connection::open(buildPath, engine::Session::create(), open);
        createSchema(*connection, password);
        if (options.demo)
            loadDemoData(*connection, *options.demo);
        connection->close();
    } catch (...) {
        removeCompanions(buildPath);
        throw;
    }

    // The log of an ended session under the new file's name would be replayed
    // into it; one of a running session stops the creation.
    engine::removeStaleCompanions(path);
    const QByteArray from = QFile::encodeName(buildPath);
    const QByteArray to = QFile::encodeName(path);
    // rename(2) replaces an existing file in one step; without --force,
    // RENAME_NOREPLACE never replaces a file or link that appeared meanwhile
    // (Qt's rename would copy through a dangling link instead).
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), options.force ? 0 : RENAME_NOREPLACE) != 0)
        fileError(path, errno == EEXIST ? u"the file exists"_s : QString::fromLocal8Bit(std::strerror(errno)));
    building.setAutoRemove(false);
    return result;
}

}  // namespace norva::suite
