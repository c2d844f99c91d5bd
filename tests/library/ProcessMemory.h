#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace norva::test {

// A secret a test must find in the process's memory without keeping a copy
// of its own there: held masked, and compared unmasked byte by byte.
class MaskedSecret {
public:
    explicit MaskedSecret(const char* masked, char mask) : masked_(masked), mask_(mask) {}

    // The secret's characters, one at a time (ASCII).
    qsizetype size() const;
    char at(qsizetype i) const { return char(masked_[i] ^ mask_); }

    // Writes it to a file descriptor without a buffer that would hold it.
    bool writeTo(int descriptor) const;

private:
    const char* masked_;
    char mask_;
};

// Where the secret stays in the process's writable anonymous memory (the
// heap, the allocator's other arenas, threads' stacks): its single-byte form
// (UTF-8, Latin-1) and its UTF-16 form, as addresses with the mapping's name
// and a little of what surrounds it, for a failure message.
QStringList occurrencesInMemory(const MaskedSecret& secret);

}  // namespace norva::test
