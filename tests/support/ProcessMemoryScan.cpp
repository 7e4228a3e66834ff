/*
 * Searches the process's own memory for a random string and can overwrite each copy found. The
 * constructor lays out one private mapping holding the string, its UTF-16 form and a read buffer.
 * Both copies() and erase() go through scan(), which lists the regions afresh from /proc/self/maps
 * on each call and reads them piece by piece into that buffer, handing each match to a callback.
 * The buffer is shared by all scans of one object, so two must not run at once.
 */
#include "support/ProcessMemoryScan.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <unistd.h>

#include <QFile>
#include <QList>
#include <algorithm>
#include <cstring>
#include <set>
#include <stdexcept>
#include <vector>

namespace nuvra::testsupport {

namespace {

constexpr std::size_t kRandomLength = 24;
constexpr std::size_t kReadPiece = std::size_t(4) << 20;
// Larger mappings are the sanitizer's shadow, reserved rather than used.
constexpr std::size_t kLargestRegion = std::size_t(64) << 30;

struct Region {
    std::uintptr_t start;
    std::uintptr_t end;
};

// The writable mappings no file backs: where a program's data lives.
std::vector<Region> anonymousWritableRegions() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read /proc/self/maps");
    std::vector<Region> regions;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Fields are address range, permissions, offset, device, inode and an optional name; inode
        // 0 means that no file backs the mapping.
        if (fields.size() < 5 || !fields[1].startsWith("rw") || fields[4] != "0") continue;
        // A bracketed name such as [heap] or [stack] is still kept.
        if (fields.size() > 5 && !fields[5].startsWith('[')) continue;
        const QList<QByteArray> range = fields[0].split('-');
        Region region{std::uintptr_t(range[0].toULongLong(nullptr, 16)),
                      std::uintptr_t(range[1].toULongLong(nullptr, 16))};
        if (region.end - region.start <= kLargestRegion) regions.push_back(region);
    }
    return regions;
}

}  // namespace

ProcessMemoryScan::ProcessMemoryScan(const QByteArray& prefix) {
    m_needleSize = std::size_t(prefix.size()) + kRandomLength;
    // Layout in order: the string, its UTF-16 form at twice the size, then the buffer of one piece
    // plus overlap. With an 8-byte prefix the string takes 32 bytes, the wide form starts at 32
    // and the buffer at 96.
    m_mappingSize = m_needleSize * 3 + kReadPiece + m_needleSize * 2;
    void* mapping = ::mmap(nullptr, m_mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) throw std::runtime_error("mmap");
    m_mapping = static_cast<std::byte*>(mapping);
    auto* needle = reinterpret_cast<unsigned char*>(m_mapping);
    std::memcpy(needle, prefix.constData(), std::size_t(prefix.size()));
    unsigned char* random = needle + prefix.size();
    if (::getrandom(random, kRandomLength, 0) != ssize_t(kRandomLength)) throw std::runtime_error("getrandom");
    static constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    // Maps each random byte in place to a printable character; the -1 leaves out the terminating
    // zero.
    for (std::size_t i = 0; i < kRandomLength; ++i) random[i] = kAlphabet[random[i] % (sizeof kAlphabet - 1)];
    unsigned char* wide = needle + m_needleSize;
    for (std::size_t i = 0; i < m_needleSize; ++i) {
        // A zero after each byte gives little-endian UTF-16, which holds for ASCII text, so the
        // prefix must be ASCII.
        wide[2 * i] = needle[i];
        wide[2 * i + 1] = 0;
    }
}

ProcessMemoryScan::~ProcessMemoryScan() {
    if (m_mapping) ::munmap(m_mapping, m_mappingSize);
}

// Returns a deep copy outside the mapping, so a later scan finds it while its bytes remain.
QByteArray ProcessMemoryScan::needle() const {
    return QByteArray(reinterpret_cast<const char*>(m_mapping), qsizetype(m_needleSize));
}

template <typename Found>
void ProcessMemoryScan::scan(Found&& found) const {
    const int memory = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    if (memory < 0) throw std::runtime_error("cannot open /proc/self/mem");
    const auto* needle = reinterpret_cast<const unsigned char*>(m_mapping);
    const unsigned char* wide = needle + m_needleSize;
    auto* buffer = reinterpret_cast<unsigned char*>(m_mapping) + m_needleSize * 3;
    // As long as the wider pattern, so a match starting on a piece's last byte still fits in the
    // window.
    const std::size_t overlap = m_needleSize * 2;
    const auto own = std::uintptr_t(m_mapping);
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident;
    for (const Region& region : anonymousWritableRegions()) {
        if (region.start < own + m_mappingSize && own < region.end) continue;
        for (std::uintptr_t window = region.start; window < region.end; window += kReadPiece) {
            const std::size_t length = std::min<std::size_t>(kReadPiece + overlap, region.end - window);
            // Only pages that hold something: reading the others would make them.
            resident.assign((length + page - 1) / page, 0);
            // Fails when the range is no longer mapped, since the list may be out of date by now;
            // the window is then passed over.
            if (::mincore(reinterpret_cast<void*>(window), length, resident.data()) != 0) continue;
            // One resident page is enough for the whole window to be read.
            if (std::none_of(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; })) continue;
            if (::pread(memory, buffer, length, off_t(window)) != ssize_t(length)) continue;
            for (const auto& [pattern, size] : {std::pair{needle, m_needleSize}, std::pair{wide, m_needleSize * 2}}) {
                for (std::size_t at = 0; at + size <= length;) {
                    const void* hit = ::memmem(buffer + at, length - at, pattern, size);
                    if (!hit) break;
                    const std::size_t offset = std::size_t(static_cast<const unsigned char*>(hit) - buffer);
                    // The overlap is read again by the next window.
                    if (offset < kReadPiece) found(window + offset, size);
                    at = offset + 1;
                }
            }
        }
    }
    ::close(memory);
}

// The set gives ascending addresses without duplicates.
QList<std::uintptr_t> ProcessMemoryScan::copies() const {
    std::set<std::uintptr_t> places;
    scan([&](std::uintptr_t place, std::size_t) { places.insert(place); });
    return QList<std::uintptr_t>(places.begin(), places.end());
}

void ProcessMemoryScan::erase() const {
    std::vector<std::pair<std::uintptr_t, std::size_t>> places;
    // Places are gathered first and written only after the scan ends, each with its own length,
    // since a UTF-16 copy is twice as long.
    scan([&](std::uintptr_t place, std::size_t size) { places.emplace_back(place, size); });
    const int memory = ::open("/proc/self/mem", O_WRONLY | O_CLOEXEC);
    if (memory < 0) throw std::runtime_error("cannot open /proc/self/mem");
    const std::vector<char> zeros(m_needleSize * 2, '\0');
    for (const auto& [place, size] : places) (void)::pwrite(memory, zeros.data(), size, off_t(place));
    ::close(memory);
}

}  // namespace nuvra::testsupport
