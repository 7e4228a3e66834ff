#include "support/ThreadStackScan.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

namespace nuvra::testsupport {

namespace {

constexpr int kFilterBits = 20;
// A thread's stack is at most this deep (the default of 8 MiB); a mapping that reaches further down holds more.
constexpr std::uintptr_t kDeepest = std::uintptr_t(8) << 20;

QByteArray readProcFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The stack pointer of a thread that waits in a call (its last but one field); none while it runs. A thread
// that is busy a moment (a Qt thread handling an event) is asked again.
std::optional<std::uintptr_t> stackPointerOf(pid_t thread) {
    const QString path = QStringLiteral("/proc/self/task/%1/syscall").arg(thread);
    for (int attempt = 0; attempt < 200; ++attempt) {
        const QList<QByteArray> fields = readProcFile(path).simplified().split(' ');
        if (fields.size() >= 3 && fields.front() != "running") {
            bool read = false;
            const auto pointer = std::uintptr_t(fields[fields.size() - 2].toULongLong(&read, 16));
            if (read && pointer != 0) return pointer;
        }
        if (fields.front().isEmpty()) return std::nullopt;  // the thread ended
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
}

// The start of the writable mapping that holds `place`.
std::optional<std::uintptr_t> mappingStartHolding(const QByteArray& maps, std::uintptr_t place) {
    for (const QByteArray& line : maps.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2 || !fields[1].startsWith("rw")) continue;
        const QList<QByteArray> range = fields[0].split('-');
        const auto start = std::uintptr_t(range.value(0).toULongLong(nullptr, 16));
        const auto end = std::uintptr_t(range.value(1).toULongLong(nullptr, 16));
        if (start <= place && place < end) return start;
    }
    return std::nullopt;
}

// The bytes of [start, end) through /proc/self/mem; pages never touched read as zeros without being made.
QByteArray residentBytes(int memory, std::uintptr_t start, std::uintptr_t end) {
    const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    QByteArray bytes(qsizetype(end - start), '\0');
    const std::uintptr_t firstPage = start & ~(page - 1);
    std::vector<unsigned char> resident((end - firstPage + page - 1) / page);
    if (::mincore(reinterpret_cast<void*>(firstPage), end - firstPage, resident.data()) != 0) return bytes;
    for (std::size_t i = 0; i < resident.size(); ++i) {
        if (!(resident[i] & 1)) continue;
        const std::uintptr_t from = std::max(start, firstPage + i * page);
        const std::uintptr_t to = std::min(end, firstPage + (i + 1) * page);
        (void)::pread(memory, bytes.data() + (from - start), to - from, off_t(from));
    }
    return bytes;
}

}  // namespace

ThreadStackScan::ThreadStackScan(QByteArrayView secret, std::size_t pieceLength)
    : m_secret(secret.toByteArray()), m_pieceLength(std::max<std::size_t>(pieceLength, 8)) {
    if (std::size_t(m_secret.size()) < m_pieceLength) throw std::invalid_argument("secret shorter than a piece");
}

QList<ThreadStackScan::Piece> ThreadStackScan::pieces(const std::string& threadName) const {
    // Every piece of the secret by its first eight bytes, and a quick filter of those (a stack is mostly
    // not the secret).
    std::unordered_multimap<std::uint64_t, std::size_t> starts;
    std::vector<unsigned char> mayStart(std::size_t(1) << kFilterBits, 0);
    const auto slot = [](std::uint64_t key) {
        return std::size_t((key * 0x9E3779B97F4A7C15ULL) >> (64 - kFilterBits));
    };
    for (std::size_t at = 0; at + m_pieceLength <= std::size_t(m_secret.size()); ++at) {
        std::uint64_t key;
        std::memcpy(&key, m_secret.constData() + at, sizeof key);
        starts.emplace(key, at);
        mayStart[slot(key)] = 1;
    }
    const int memory = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    if (memory < 0) throw std::runtime_error("cannot open /proc/self/mem");
    QList<Piece> found;
    m_threadsRead.clear();
    const pid_t self = ::gettid();
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks) {
        const pid_t thread = pid_t(task.toInt());
        if (thread == self) continue;
        const std::string name =
            readProcFile(QStringLiteral("/proc/self/task/%1/comm").arg(thread)).trimmed().toStdString();
        if (!threadName.empty() && name != threadName) continue;
        const std::optional<std::uintptr_t> pointer = stackPointerOf(thread);
        if (!pointer) continue;
        // Read after the pointer: the mapping is there as long as the thread waits.
        const std::optional<std::uintptr_t> low = mappingStartHolding(readProcFile("/proc/self/maps"), *pointer);
        if (!low) continue;
        m_threadsRead.push_back(name + " (" + std::to_string(thread) + ")");
        const QByteArray stack =
            residentBytes(memory, std::max(*low, *pointer - std::min(*pointer, kDeepest)), *pointer);
        const auto* bytes = reinterpret_cast<const unsigned char*>(stack.constData());
        for (std::size_t at = 0; at + m_pieceLength <= std::size_t(stack.size());) {
            std::uint64_t key;
            std::memcpy(&key, bytes + at, sizeof key);
            if (!mayStart[slot(key)]) {
                ++at;
                continue;
            }
            const auto [first, last] = starts.equal_range(key);
            const auto match = std::find_if(first, last, [&](const auto& start) {
                return std::memcmp(bytes + at, m_secret.constData() + start.second, m_pieceLength) == 0;
            });
            if (match == last) {
                ++at;
                continue;
            }
            found.push_back({thread, name, *pointer - std::size_t(stack.size()) + at, std::size_t(stack.size()) - at,
                             match->second});
            at += m_pieceLength;
        }
    }
    ::close(memory);
    return found;
}

std::string ThreadStackScan::describe(const QList<Piece>& pieces) {
    std::ostringstream text;
    for (const Piece& piece : pieces)
        text << piece.threadName << " (" << piece.thread << "): bytes " << piece.offsetInSecret << "- of the secret at "
             << std::hex << piece.place << std::dec << ", " << piece.belowPointer << " bytes below the stack pointer\n";
    return text.str();
}

}  // namespace nuvra::testsupport
