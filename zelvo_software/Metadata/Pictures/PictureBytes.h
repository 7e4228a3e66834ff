#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace nuvra::pictures {

using Bytes = std::span<const uint8_t>;

inline Bytes bytesOf(QByteArrayView data) {
    return {reinterpret_cast<const uint8_t*>(data.data()), size_t(data.size())};
}

inline bool startsWith(Bytes bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() && std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

// Whether `file` goes on past `part`, a span of its own bytes.
inline bool hasBytesAfter(Bytes file, Bytes part) { return part.data() + part.size() < file.data() + file.size(); }

// Whether anything but zeros (a writer's padding) lies in `file` from `end` on, for formats whose last
// structure is not at their end: where the bytes past everything the picture names begin.
inline bool hasDataFrom(Bytes file, uint64_t end) {
    if (end >= file.size()) return false;
    const Bytes rest = file.subspan(size_t(end));
    return std::any_of(rest.begin(), rest.end(), [](uint8_t byte) { return byte != 0; });
}

// A picture file's bytes, only read: copied into memory up to a bound, mapped beyond it, so that a huge
// file never takes its size in memory.
class MappedPicture {
public:
    MappedPicture() = default;
    ~MappedPicture();
    MappedPicture(const MappedPicture&) = delete;
    MappedPicture& operator=(const MappedPicture&) = delete;

    // False when the path is no readable regular file or cannot be mapped (an empty file maps to no bytes).
    bool open(const QString& path);
    Bytes bytes() const { return m_bytes; }

private:
    Bytes m_mapping;  // what the destructor unmaps
    Bytes m_bytes;
};

// Creates `path` (which must not exist; a symbolic link is refused) with mode 0600 and writes `data`.
// Throws ArchiveError::metadataSanitizationFailed when the file cannot be written.
void writeNewFile(const QString& path, QByteArrayView data);

// Creates `path` as above and returns its descriptor, open for reading too (libtiff reads back the
// directories it links), for encoders that write through one.
int createNewFile(const QString& path);

// Removes the file at a destination unless released: a failed scrub leaves nothing behind.
class DestinationGuard {
public:
    explicit DestinationGuard(QString path) : m_path(std::move(path)) {}
    ~DestinationGuard();
    DestinationGuard(const DestinationGuard&) = delete;
    DestinationGuard& operator=(const DestinationGuard&) = delete;
    void release() { m_released = true; }

private:
    QString m_path;
    bool m_released = false;
};

// Removes whatever is at `path` securely (a copy of a picture is the user's plaintext), ignoring failure.
void removeQuietly(const QString& path);

}  // namespace nuvra::pictures
