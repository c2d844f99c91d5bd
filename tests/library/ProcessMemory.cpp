#include "ProcessMemory.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace norva::test {

qsizetype MaskedSecret::size() const
{
    return qsizetype(std::strlen(masked_));
}

bool MaskedSecret::writeTo(int descriptor) const
{
    for (qsizetype i = 0; i < size(); ++i) {
        volatile char c = at(i);
        if (::write(descriptor, const_cast<const char*>(&c), 1) != 1)
            return false;
        c = 0;
    }
    return true;
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's shadow of the address space on x86-64: terabytes of
// anonymous writable mappings that hold no data of the program's own, and
// that reading would fill with pages.
constexpr quintptr shadowStart = 0x7fff8000;
constexpr quintptr shadowEnd = 0x10007fff8000;
#endif

struct Mapping {
    quintptr start;
    quintptr end;
    QString name;
};

std::vector<Mapping> writableAnonymousMappings()
{
    std::vector<Mapping> mappings;
    FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps)
        return mappings;
    char line[4096];
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long start = 0;
        unsigned long end = 0;
        char permissions[5] = {};
        unsigned long offset = 0;
        char device[16] = {};
        unsigned long inode = 0;
        char name[3000] = {};
        const int fields = std::sscanf(line, "%lx-%lx %4s %lx %15s %lu %2999s", &start, &end, permissions, &offset,
                                       device, &inode, name);
        if (fields < 6 || permissions[0] != 'r' || permissions[1] != 'w' || inode != 0)
            continue;
        const QString mapping = QString::fromLocal8Bit(name);
        if (!mapping.isEmpty() && mapping != u"[heap]" && !mapping.startsWith(u"[stack"))
            continue;  // [vvar] and the like
#if defined(__SANITIZE_ADDRESS__)
        if (start >= shadowStart && end <= shadowEnd)
            continue;
#endif
        mappings.push_back({start, end, mapping.isEmpty() ? QStringLiteral("anonymous") : mapping});
    }
    std::fclose(maps);
    return mappings;
}

// Pages never touched hold nothing; reading them would make them.
bool anyPageResident(quintptr at, size_t length)
{
    const auto page = size_t(::sysconf(_SC_PAGESIZE));
    const quintptr first = at & ~quintptr(page - 1);
    std::vector<unsigned char> resident((at + length - first + page - 1) / page);
    if (::mincore(reinterpret_cast<void*>(first), at + length - first, resident.data()) != 0)
        return true;  // not known: read it
    for (unsigned char r : resident)
        if (r & 1)
            return true;
    return false;
}

// The secret at `bytes[i]`, each character `stride` bytes apart, the bytes
// between them zero (UTF-16's high bytes).
bool matchesAt(const MaskedSecret& secret, const char* bytes, size_t available, size_t i, size_t stride)
{
    const size_t length = size_t(secret.size());
    if (available - i < length * stride)
        return false;
    for (size_t k = 0; k < length; ++k) {
        if (bytes[i + k * stride] != secret.at(qsizetype(k)))
            return false;
        if (stride == 2 && bytes[i + k * 2 + 1] != 0)
            return false;
    }
    return true;
}

QString context(const char* bytes, size_t available, size_t at)
{
    const size_t from = at > 24 ? at - 24 : 0;
    const size_t to = std::min(available, at + 64);
    QString shown;
    for (size_t i = from; i < to; ++i) {
        const char c = bytes[i];
        // Not the secret's own letters: the message must not carry it.
        shown += c >= 0x20 && c < 0x7f && !(i >= at && i < at + 32) ? QChar::fromLatin1(c) : QChar(u'.');
    }
    return shown;
}

}  // namespace

QStringList occurrencesInMemory(const MaskedSecret& secret)
{
    QStringList found;
    const int memory = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    if (memory < 0)
        return {QStringLiteral("/proc/self/mem cannot be read")};
    // The mappings are listed before the reading buffer is made, so that it
    // is not read itself; pieces overlap by the longest match.
    const std::vector<Mapping> mappings = writableAnonymousMappings();
    constexpr size_t piece = 1 << 20;
    const size_t overlap = size_t(secret.size()) * 2;
    void* buffer = ::mmap(nullptr, piece + overlap, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (buffer == MAP_FAILED) {
        ::close(memory);
        return {QStringLiteral("no buffer to read the memory into")};
    }
    auto* bytes = static_cast<char*>(buffer);
    for (const Mapping& mapping : mappings) {
        for (quintptr at = mapping.start; at < mapping.end; at += piece) {
            const size_t wanted = std::min<size_t>(piece + overlap, mapping.end - at);
            if (!anyPageResident(at, wanted))
                continue;
            const ssize_t read = ::pread(memory, bytes, wanted, off_t(at));
            if (read <= 0)
                continue;
            const size_t starts = std::min<size_t>(size_t(read), piece);
            for (size_t i = 0; i < starts; ++i) {
                if (bytes[i] != secret.at(0))
                    continue;
                for (size_t stride : {size_t(1), size_t(2)}) {
                    if (matchesAt(secret, bytes, size_t(read), i, stride)) {
                        found << QStringLiteral("%1 at 0x%2 (%3): %4")
                                     .arg(stride == 1 ? QStringLiteral("UTF-8") : QStringLiteral("UTF-16"))
                                     .arg(at + i, 0, 16)
                                     .arg(mapping.name, context(bytes, size_t(read), i));
                    }
                }
            }
        }
    }
    ::munmap(buffer, piece + overlap);
    ::close(memory);
    return found;
}

}  // namespace norva::test
