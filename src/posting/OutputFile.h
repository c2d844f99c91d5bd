#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <stdexcept>

namespace norva::posting {

// A file the library was asked to write that stays as it was: the name is
// refused, or the writing failed. The message, in Portuguese, names the file
// and the reason.
struct OutputNotWritten : std::runtime_error {
    explicit OutputNotWritten(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// A file written whole or not at all. The content goes to a temporary file of
// its own in the target's folder; commit() flushes it to the disk and renames
// it over the target, so a reader sees the earlier file or the new one, never
// a part, whatever happens meanwhile (a full disk, a kill, a power cut). Until
// committed, destroying it removes the temporary and leaves the target as it
// was. Linux only: writers that open a file by name are given the temporary's
// descriptor through /proc.
class OutputFile {
public:
    // Refuses (OutputNotWritten) a name whose folder is missing or cannot be
    // written, or that is a symbolic link or anything but a regular file:
    // a job run in a shared folder must not be turned into writing through
    // someone's link or over a device.
    static void check(const QString& path);

    // Checks the name and makes the temporary file; throws OutputNotWritten.
    explicit OutputFile(QString path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const QString& path() const { return path_; }
    // A name under which a writer that opens files itself reaches the
    // temporary file (opening it truncates it).
    QString writerPath() const;

    // Appends bytes; throws OutputNotWritten when any of them cannot be written.
    void write(QByteArrayView bytes);
    // Refuses the content unless its last bytes hold `marker`: a writer that
    // does not report its failures leaves no trailer when it stops short.
    void requireEnding(QByteArrayView marker) const;
    // Flushes the content to the disk and puts it in place of the target;
    // throws OutputNotWritten, and the target stays as it was.
    void commit();

private:
    [[noreturn]] void fail(const QString& reason) const;

    QString path_;
    QByteArray temporary_;  // its name, encoded for the file system
    int descriptor_ = -1;
};

}  // namespace norva::posting
