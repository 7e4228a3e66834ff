#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <tuple>

#include "Core/JsonCodec.h"

namespace nuvra {

// Which file, in which state, something was read from: taken from the file's status (a final symbolic
// link is not followed). A text index names the vault file it was built from by it; packing compares a
// source's before and after reading it.
struct ArchiveFileIdentity {
    quint64 fileSize = 0;
    quint64 deviceID = 0;
    quint64 inode = 0;
    qint64 modifiedAtNanos = 0;  // content change, nanoseconds since 1970-01-01 UTC
    qint64 changedAtNanos = 0;   // status change, likewise

    // Nothing when the file's status cannot be read.
    static std::optional<ArchiveFileIdentity> ofFile(const QString& path);
    // The same of an open file.
    static std::optional<ArchiveFileIdentity> ofDescriptor(int descriptor);
    // A status time in nanoseconds since 1970-01-01 UTC, saturated for times past the year 2262.
    static qint64 nanoseconds(qint64 seconds, qint64 nanosecondsInSecond);

    json::Json toJson() const;
    static ArchiveFileIdentity fromJson(const json::Json& j);

    // Every field in declaration order; equality and hashing walk it.
    auto fields() const { return std::tie(fileSize, deviceID, inode, modifiedAtNanos, changedAtNanos); }
    friend bool operator==(const ArchiveFileIdentity& a, const ArchiveFileIdentity& b);
};

std::size_t qHash(const ArchiveFileIdentity& identity, std::size_t seed = 0);

}  // namespace nuvra
