#pragma once

// Little-endian integer readers and writers for ZIP and container records. The readers never
// trust a buffer: an offset outside it gives no value instead of reading past its end.

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <optional>

namespace nuvra {

namespace detail {
template <typename T>
inline std::optional<T> readLE(QByteArrayView data, qsizetype offset) {
    if (offset < 0 || offset > data.size() || data.size() - offset < qsizetype(sizeof(T))) return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + offset;
    T value = 0;
    for (size_t i = 0; i < sizeof(T); ++i) value |= T(p[i]) << (8 * i);
    return value;
}
}  // namespace detail

// The value at `offset`, or none when the field does not lie wholly inside `data`.
inline std::optional<uint16_t> uint16LE(QByteArrayView data, qsizetype offset) {
    return detail::readLE<uint16_t>(data, offset);
}
inline std::optional<uint32_t> uint32LE(QByteArrayView data, qsizetype offset) {
    return detail::readLE<uint32_t>(data, offset);
}
inline std::optional<uint64_t> uint64LE(QByteArrayView data, qsizetype offset) {
    return detail::readLE<uint64_t>(data, offset);
}

// Exact readers: the buffer must be the field itself (2 or 4 bytes), never a prefix of a longer one.
inline std::optional<uint16_t> uint16LE(QByteArrayView field) {
    if (field.size() != 2) return std::nullopt;
    return detail::readLE<uint16_t>(field, 0);
}
inline std::optional<uint32_t> uint32LE(QByteArrayView field) {
    if (field.size() != 4) return std::nullopt;
    return detail::readLE<uint32_t>(field, 0);
}

// Writers that append to a record being built.
inline void appendLE16(QByteArray& out, uint16_t v) {
    const char b[2] = {char(v & 0xFF), char(v >> 8)};
    out.append(b, 2);
}
inline void appendLE32(QByteArray& out, uint32_t v) {
    const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    out.append(b, 4);
}
inline void appendLE64(QByteArray& out, uint64_t v) {
    appendLE32(out, uint32_t(v & 0xFFFFFFFFu));
    appendLE32(out, uint32_t(v >> 32));
}

}  // namespace nuvra
