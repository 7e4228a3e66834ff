#pragma once

#include <vector>

#include "Core/EnumTraits.h"
#include "Core/JsonCodec.h"
#include "Models/ArchiveEntryManifest.h"

namespace nuvra {

// The list of a vault's entries in packing order; stored as ".nvmanifest.json".
struct ArchiveManifest {
    std::vector<ArchiveEntryManifest> entries;

    enum class CodingKey { entries };

    json::Json toJson() const;
    static ArchiveManifest fromJson(const json::Json& j);
};

template <>
struct RawValues<ArchiveManifest::CodingKey> {
    static constexpr std::array<std::pair<ArchiveManifest::CodingKey, const char*>, 1> table{{
        {ArchiveManifest::CodingKey::entries, "entries"},
    }};
};

}  // namespace nuvra
