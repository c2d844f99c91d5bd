/*
 * Writes a file whole or not at all, on Linux: the constructor checks the target name and creates
 * a temporary beside it, write() appends through its descriptor, requireEnding() can reject a
 * content that stopped short, and commit() copies the earlier mode, syncs, closes and renames the
 * temporary over the target. Until commit() succeeds, the destructor closes the descriptor and
 * unlinks the temporary, and every failure throws OutputNotWritten naming the target.
 */
#include "posting/OutputFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace norva::posting {

using namespace Qt::StringLiterals;

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void refuse(const QString& path, const QString& reason)
{
    throw OutputNotWritten(u"O arquivo \"%1\" não foi gravado: %2."_s.arg(path, reason));
}

QString folderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

}  // namespace

void OutputFile::check(const QString& path)
{
    struct stat status {};
    // lstat rather than stat, so a link at the name is seen as a link and not as the file it
    // points to; a name that does not exist yet (ENOENT) passes.
    if (::lstat(QFile::encodeName(path).constData(), &status) == 0) {
        if (S_ISLNK(status.st_mode))
            refuse(path, u"o nome é um link simbólico"_s);
        if (!S_ISREG(status.st_mode))
            refuse(path, u"o nome não é de um arquivo comum"_s);
    } else if (errno != ENOENT) {
        refuse(path, systemReason(errno));
    }
    const QString folder = folderOf(path);
    const QByteArray encodedFolder = QFile::encodeName(folder);
    if (::stat(encodedFolder.constData(), &status) != 0)
        refuse(path, errno == ENOENT ? u"a pasta \"%1\" não existe"_s.arg(folder) : systemReason(errno));
    if (!S_ISDIR(status.st_mode))
        refuse(path, u"\"%1\" não é uma pasta"_s.arg(folder));
    // Creating and renaming an entry in the folder need both writing and searching it, hence W_OK
    // | X_OK.
    if (::access(encodedFolder.constData(), W_OK | X_OK) != 0)
        refuse(path, u"não é possível gravar na pasta \"%1\" (%2)"_s.arg(folder, systemReason(errno)));
}

OutputFile::OutputFile(QString path) : path_(std::move(path))
{
    check(path_);
    const QFileInfo target(path_);
    // For /out/a.csv the temporaries are /out/.a.csv.<random, base 36>.tmp: hidden, and in the
    // target's folder, so commit's rename stays on one file system.
    const QByteArray stem = QFile::encodeName(target.absolutePath() + u"/."_s + target.fileName());
    // Created afresh (never through a name that exists) and with the user's
    // umask, as the target would have been.
    for (int attempt = 0; descriptor_ < 0; ++attempt) {
        temporary_ = stem + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        descriptor_ = ::open(temporary_.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // O_EXCL turns an existing name into EEXIST, which draws another random name; any other
        // error, or an existing 101st name, gives up.
        if (descriptor_ < 0 && (errno != EEXIST || attempt == 100)) {
            const int error = errno;
            temporary_.clear();
            fail(systemReason(error));
        }
    }
}

OutputFile::~OutputFile()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
    if (!temporary_.isEmpty())
        ::unlink(temporary_.constData());
}

QString OutputFile::writerPath() const
{
    const QString own = u"/proc/self/fd/%1"_s.arg(descriptor_);
    return QFileInfo::exists(own) ? own : QFile::decodeName(temporary_);
}

void OutputFile::write(QByteArrayView bytes)
{
    const char* next = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        // write() may take fewer bytes than asked, so the rest is sent again from where it
        // stopped; an interrupted call (EINTR) is retried.
        const ssize_t written = ::write(descriptor_, next, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(systemReason(errno));
        }
        next += written;
        left -= written;
    }
}

void OutputFile::requireEnding(QByteArrayView marker) const
{
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0)
        fail(systemReason(errno));
    // At most the last 4096 bytes: a 100-byte file is read whole from offset 0, a 10000-byte one
    // from offset 5904.
    QByteArray tail(qsizetype(std::min<off_t>(status.st_size, 4096)), '\0');
    const ssize_t read = ::pread(descriptor_, tail.data(), size_t(tail.size()), status.st_size - tail.size());
    if (read != tail.size() || !tail.contains(marker))
        fail(u"a gravação parou antes do fim"_s);
}

void OutputFile::commit()
{
    // The replacement keeps who may read the earlier file; set only now, so
    // that writers can still open a temporary of a read-only file.
    struct stat earlier {};
    // An existing regular target's permission bits (07777, setuid and sticky included) are copied;
    // a new target keeps the umask-based mode of creation.
    if (::lstat(QFile::encodeName(path_).constData(), &earlier) == 0 && S_ISREG(earlier.st_mode) &&
        ::fchmod(descriptor_, earlier.st_mode & 07777) != 0)
        fail(systemReason(errno));
    if (::fsync(descriptor_) != 0)
        fail(systemReason(errno));
    if (::close(std::exchange(descriptor_, -1)) != 0)
        fail(systemReason(errno));
    if (::rename(temporary_.constData(), QFile::encodeName(path_).constData()) != 0)
        fail(systemReason(errno));
    // The temporary's name is now the target, so the destructor must not unlink it.
    temporary_.clear();
    // The new name is in place either way; syncing its folder only makes it
    // survive a power cut, and some file systems do not sync folders at all.
    const int folder = ::open(QFile::encodeName(folderOf(path_)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

void OutputFile::fail(const QString& reason) const
{
    refuse(path_, reason);
}

}  // namespace norva::posting
