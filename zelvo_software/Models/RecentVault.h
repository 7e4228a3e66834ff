#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <tuple>

#include "Core/Date.h"
#include "Core/JsonCodec.h"

namespace nuvra {

// One entry of the recently opened vaults, stored as a JSON array under "recentVaults", newest first.
struct RecentVault {
    QString path;
    QString name;
    Date openedAt;
    std::optional<QByteArray> bookmarkData;

    const QString& id() const { return path; }

    json::Json toJson() const;
    static RecentVault fromJson(const json::Json& j);

    // Every field in declaration order; equality and hashing walk it.
    auto fields() const { return std::tie(path, name, openedAt, bookmarkData); }
    friend bool operator==(const RecentVault& a, const RecentVault& b);
};

std::size_t qHash(const RecentVault& vault, std::size_t seed = 0);

}  // namespace nuvra
