#pragma once

#include <QString>
#include <tuple>

#include "Core/JsonCodec.h"

namespace nuvra {

// One indexed file of a vault's content-search index.
struct ArchiveTextIndexEntry {
    QString path;
    QString displayText;       // the indexed text, also shown in search results
    bool isTruncated = false;  // displayText holds only the leading part of the file's text

    // Writes "path", "displayText", "isTruncated". Reads "searchableText" in place of a missing
    // "displayText" (older indexes), and takes a missing text as empty and a missing flag as false.
    json::Json toJson() const;
    static ArchiveTextIndexEntry fromJson(const json::Json& j);

    // Every field in declaration order; equality and hashing walk it.
    auto fields() const { return std::tie(path, displayText, isTruncated); }
    friend bool operator==(const ArchiveTextIndexEntry& a, const ArchiveTextIndexEntry& b);
};

std::size_t qHash(const ArchiveTextIndexEntry& entry, std::size_t seed = 0);

}  // namespace nuvra
