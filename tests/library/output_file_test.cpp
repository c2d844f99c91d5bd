// A file written whole or not at all: refused names, a full disk, a killed
// writer, and the earlier file kept each time.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "posting/OutputFile.h"

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;
using posting::OutputFile;
using posting::OutputNotWritten;

// Each test gets a fresh temporary folder that already holds relatorio.csv with the bytes of
// `earlier`, so every failure case can check that those bytes survive.
class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        target_ = dir_.filePath(u"relatorio.csv"_s);
        writeFile(target_, earlier);
    }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        // The QFile closes when it leaves scope, so the bytes are on disk before the test starts.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened yields "<unreadable>", which shows up as a clear mismatch
        // in EXPECT_EQ instead of an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    // Everything in the folder: no temporary file may stay behind.
    QStringList entries() const { return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot); }

    // Runs `work` in a child process; its exit status, or -signal when a
    // signal ended it.
    static int inChild(const std::function<int()>& work)
    {
        // The child runs `work` and leaves through _exit, so no handlers or gtest teardown run in
        // it. A signal comes back negated, for example SIGKILL (9) as -9, which never collides
        // with an exit status of 0 to 255.
        const pid_t child = fork();
        if (child == 0)
            _exit(work());
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }

    // The line ends in CRLF, so any byte-level change to the earlier file would show.
    const QByteArray earlier = "a good earlier file\r\n";
    QTemporaryDir dir_;
    QString target_;
};

TEST_F(OutputFileTest, ANewFileTakesTheEarlierOnesPlaceWholeAndKeepsItsPermissions)
{
    // The mode is set to 0640 before the replacement. After the commit the target must still be
    // owner read/write plus group read, so the old file's permissions carry over to the new one.
    ASSERT_EQ(::chmod(QFile::encodeName(target_).constData(), 0640), 0);
    {
        OutputFile output(target_);
        output.write("primeira linha\r\n");
        output.write("segunda linha\r\n");
        // This is checked before commit(): writes so far go elsewhere and the target still holds
        // the earlier bytes.
        EXPECT_EQ(readFile(target_), earlier) << "the target changes only at the commit";
        output.commit();
    }
    EXPECT_EQ(readFile(target_), "primeira linha\r\nsegunda linha\r\n");
    EXPECT_EQ(QFile::permissions(target_), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                                               QFile::ReadGroup);
    EXPECT_EQ(entries(), QStringList{u"relatorio.csv"_s});

    const QString fresh = dir_.filePath(u"novo.csv"_s);
    // For a file that did not exist, the mode comes from the umask: 0666 with 022 masked off is
    // the 0644 expected below. The previous mask is restored afterwards.
    const mode_t mask = ::umask(022);
    {
        OutputFile output(fresh);
        output.write("x");
        output.commit();
    }
    ::umask(mask);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u) << "a new file is made as the user's umask says";
}

TEST_F(OutputFileTest, AWriterThatOpensByNameReachesTheTemporaryFile)
{
    // writerPath() names a file another writer can open by name. What it writes there is what
    // requireEnding() checks and what commit() puts in place of the target.
    OutputFile output(target_);
    {
        QFile writer(output.writerPath());
        ASSERT_TRUE(writer.open(QIODevice::WriteOnly)) << writer.errorString().toStdString();
        writer.write("%PDF-1.4\n...\n%%EOF\n");
    }
    EXPECT_NO_THROW(output.requireEnding("%%EOF"));
    output.commit();
    EXPECT_EQ(readFile(target_), "%PDF-1.4\n...\n%%EOF\n");
}

TEST_F(OutputFileTest, ContentWithoutItsTrailerIsRefusedAndTheEarlierFileStays)
{
    {
        // requireEnding() throws because "%%EOF" is missing, and the scope then ends without a
        // commit. The target keeps its earlier bytes and no temporary file remains.
        OutputFile output(target_);
        output.write("%PDF-1.4\nhalf of a page");
        EXPECT_THROW(output.requireEnding("%%EOF"), OutputNotWritten);
    }
    EXPECT_EQ(readFile(target_), earlier);
    EXPECT_EQ(entries(), QStringList{u"relatorio.csv"_s});
}

TEST_F(OutputFileTest, NamesThatAreNoPlainWritableFileAreRefusedAndLeftAlone)
{
    const QString linkTarget = dir_.filePath(u"alvo.txt"_s);
    writeFile(linkTarget, "someone's file");
    const QString link = dir_.filePath(u"link.csv"_s);
    ASSERT_TRUE(QFile::link(linkTarget, link));
    const QString dangling = dir_.filePath(u"pendente.csv"_s);
    // A link whose target does not exist. The test later checks that this target was never
    // created, so nothing was written through the link.
    ASSERT_TRUE(QFile::link(dir_.filePath(u"criado-pelo-link.txt"_s), dangling));
    const QString deviceLink = dir_.filePath(u"dispositivo.csv"_s);
    ASSERT_TRUE(QFile::link(u"/dev/null"_s, deviceLink));
    const QString fifo = dir_.filePath(u"fila.csv"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir_.filePath(u"pasta.csv"_s);
    ASSERT_TRUE(QDir(dir_.path()).mkdir(u"pasta.csv"_s));

    struct Case {
        const char* name;
        QString path;
        QString said;
    };
    const Case cases[] = {
        {"a link to a file", link, u"link simbólico"_s},
        {"a link to nothing", dangling, u"link simbólico"_s},
        {"a link to a device", deviceLink, u"link simbólico"_s},
        {"a device", u"/dev/null"_s, u"não é de um arquivo comum"_s},
        {"a pipe", fifo, u"não é de um arquivo comum"_s},
        {"a folder", folder, u"não é de um arquivo comum"_s},
        {"in a folder that does not exist", dir_.filePath(u"nenhuma/saida.csv"_s), u"não existe"_s},
    };
    // Each name must be refused twice: by the constructor, with a message holding both the path
    // and the Portuguese reason, and by the static check().
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            OutputFile output(c.path);
            ADD_FAILURE() << "accepted";
        } catch (const OutputNotWritten& refused) {
            const QString message = QString::fromUtf8(refused.what());
            EXPECT_TRUE(message.contains(c.path) && message.contains(c.said)) << refused.what();
        }
        EXPECT_THROW(OutputFile::check(c.path), OutputNotWritten);
    }
    EXPECT_EQ(readFile(linkTarget), "someone's file");
    EXPECT_FALSE(QFile::exists(dir_.filePath(u"criado-pelo-link.txt"_s)));
    struct stat status {};
    // /dev/null must still be a character device after the refusals, and no ".tmp" name may be
    // left in the folder.
    ASSERT_EQ(::lstat("/dev/null", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    EXPECT_FALSE(entries().join(u' ').contains(u".tmp"_s)) << entries().join(u' ').toStdString();
}

TEST_F(OutputFileTest, AFolderTheUserMayNotWriteIsRefused)
{
    // The superuser ignores mode bits, so a 0555 folder would not stop the write.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    const QString folder = dir_.filePath(u"somente-leitura"_s);
    ASSERT_TRUE(QDir(dir_.path()).mkdir(u"somente-leitura"_s));
    // The folder becomes read and execute only, and is set back to 0755 afterwards so the
    // temporary folder can be removed.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    EXPECT_THROW(OutputFile::check(folder + u"/saida.csv"_s), OutputNotWritten);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}

// A file-size limit fails the writes as a full disk does (the child ignores
// the signal that would otherwise end it).
TEST_F(OutputFileTest, AFullDiskLeavesTheEarlierFileAndNoTemporary)
{
    // Runs in a child so the size limit and the ignored signal do not stay in the test process.
    // Exit codes: 10 means setrlimit failed, 11 means 100 KiB went past the 16 KiB limit, 12 means
    // the message lacked the path, and 0 means the refusal happened as expected.
    const int status = inChild([this] {
        // With SIGXFSZ ignored, a write past RLIMIT_FSIZE returns an error instead of ending the
        // process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16 * 1024, 16 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 10;
        try {
            OutputFile output(target_);
            for (int i = 0; i < 100; ++i)
                output.write(QByteArray(1024, 'x'));
            output.commit();
            return 11;  // written beyond the limit
        } catch (const OutputNotWritten& failure) {
            return QString::fromUtf8(failure.what()).contains(target_) ? 0 : 12;
        }
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile(target_), earlier);
    EXPECT_EQ(entries(), QStringList{u"relatorio.csv"_s});
}

TEST_F(OutputFileTest, AWriterKilledHalfwayLeavesTheEarlierFile)
{
    // The child writes 64 KiB and kills itself before commit(). The parent must see -SIGKILL and
    // the earlier bytes still in place.
    const int status = inChild([this] {
        OutputFile output(target_);
        output.write(QByteArray(64 * 1024, 'x'));
        ::kill(::getpid(), SIGKILL);
        output.commit();
        return 0;
    });
    EXPECT_EQ(status, -SIGKILL);
    EXPECT_EQ(readFile(target_), earlier);
}

}  // namespace
}  // namespace norva::test
