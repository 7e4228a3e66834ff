#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <tuple>

#include "Core/JsonCodec.h"

namespace nuvra {

// A file-system location kept across runs for a recovery job: its absolute path when the job was
// queued and, when one could be made, a bookmark of it (Platform/SecurityScopedBookmark).
struct RecoveryScopedURL {
    QString path;
    std::optional<QByteArray> bookmarkData;

    json::Json toJson() const;
    static RecoveryScopedURL fromJson(const json::Json& j);

    // Every field in declaration order; equality and hashing walk it.
    auto fields() const { return std::tie(path, bookmarkData); }
    friend bool operator==(const RecoveryScopedURL& a, const RecoveryScopedURL& b);
};

std::size_t qHash(const RecoveryScopedURL& url, std::size_t seed = 0);

}  // namespace nuvra
