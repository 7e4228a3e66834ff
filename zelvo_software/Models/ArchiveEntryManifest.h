#pragma once

#include <QString>
#include <QtGlobal>

#include "Core/Date.h"
#include "Core/EnumTraits.h"
#include "Core/JsonCodec.h"

namespace nuvra {

// One file or folder as recorded in a vault's manifest.
struct ArchiveEntryManifest {
    QString path;  // relative, "/"-separated
    bool isDirectory = false;
    qint64 size = 0;  // 0 for a folder
    Date createdAt;
    Date modifiedAt;
    QString hash;  // 64 lower-case hex digits of the SHA-256 of the content; empty for a folder

    enum class CodingKey { path, isDirectory, size, createdAt, modifiedAt, hash };

    json::Json toJson() const;
    static ArchiveEntryManifest fromJson(const json::Json& j);

    // Texts compare by canonical equivalence, dates by exact value.
    friend bool operator==(const ArchiveEntryManifest& a, const ArchiveEntryManifest& b);
};

size_t qHash(const ArchiveEntryManifest& entry, size_t seed = 0);

template <>
struct RawValues<ArchiveEntryManifest::CodingKey> {
    using K = ArchiveEntryManifest::CodingKey;
    static constexpr std::array<std::pair<K, const char*>, 6> table{{
        {K::path, "path"},
        {K::isDirectory, "isDirectory"},
        {K::size, "size"},
        {K::createdAt, "createdAt"},
        {K::modifiedAt, "modifiedAt"},
        {K::hash, "hash"},
    }};
};

}  // namespace nuvra
