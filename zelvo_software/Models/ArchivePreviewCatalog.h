#pragma once

#include <QString>
#include <QtGlobal>

#include "Core/EnumTraits.h"
#include "Core/JsonCodec.h"
#include "Models/ArchiveManifest.h"
#include "Models/ArchiveMetadata.h"

namespace nuvra {

// What a vault can be listed by without decrypting its payload; sealed at the end of each container.
struct ArchivePreviewCatalog {
    static constexpr qint64 kCurrentCatalogVersion = 1;

    qint64 catalogVersion = kCurrentCatalogVersion;
    ArchiveMetadata metadata;
    ArchiveManifest manifest;
    QString secureNotes;  // empty when there are none

    enum class CodingKey { catalogVersion, metadata, manifest, secureNotes };

    json::Json toJson() const;
    static ArchivePreviewCatalog fromJson(const json::Json& j);
};

template <>
struct RawValues<ArchivePreviewCatalog::CodingKey> {
    using K = ArchivePreviewCatalog::CodingKey;
    static constexpr std::array<std::pair<K, const char*>, 4> table{{
        {K::catalogVersion, "catalogVersion"},
        {K::metadata, "metadata"},
        {K::manifest, "manifest"},
        {K::secureNotes, "secureNotes"},
    }};
};

}  // namespace nuvra
