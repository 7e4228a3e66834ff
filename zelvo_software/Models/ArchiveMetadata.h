/*
 * Defines the metadata record of a volume, its JSON conversion and the table that ties each
 * CodingKey to its key text. A new field has to be added to the struct, the enum, the table and
 * both conversion methods together, because nothing here derives one from another.
 */
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

#include "Core/Date.h"
#include "Core/EnumTraits.h"
#include "Core/JsonCodec.h"
#include "Models/SettingsEnums.h"

namespace nuvra {

// A volume's own record; stored as ".nvmeta.json" and inside the preview catalog.
struct ArchiveMetadata {
    qint64 version = 0;  // container format version; 11 for every vault written now
    Date createdAt;
    qint64 fileCount = 0;
    qint64 originalTotalSize = 0;
    QString archiveName;
    std::optional<QString> comment;  // the password hint; never in a hidden volume
    CompressionLevel compression = CompressionLevel::normal;
    // Has three states: absent, false and true. Code that wants a plain yes or no must decide what
    // absent means.
    std::optional<bool> isHiddenVolume;
    std::optional<bool> requiresBiometricUnlock;
    std::optional<Date> expirationDate;

    enum class CodingKey {
        version,
        createdAt,
        fileCount,
        originalTotalSize,
        archiveName,
        comment,
        compression,
        isHiddenVolume,
        requiresBiometricUnlock,
        expirationDate,
    };

    // Compares member by member. Texts must match exactly, unlike in ArchiveEntryManifest: a
    // composed and a decomposed "é" differ here. An absent flag also differs from one set to
    // false.
    friend bool operator==(const ArchiveMetadata&, const ArchiveMetadata&) = default;

    json::Json toJson() const;
    static ArchiveMetadata fromJson(const json::Json& j);
};

template <>
struct RawValues<ArchiveMetadata::CodingKey> {
    using K = ArchiveMetadata::CodingKey;
    // The key texts must match those used in toJson and fromJson. The size is written out, so an
    // eleventh row does not compile until 10 is raised too.
    static constexpr std::array<std::pair<K, const char*>, 10> table{{
        {K::version, "version"},
        {K::createdAt, "createdAt"},
        {K::fileCount, "fileCount"},
        {K::originalTotalSize, "originalTotalSize"},
        {K::archiveName, "archiveName"},
        {K::comment, "comment"},
        {K::compression, "compression"},
        {K::isHiddenVolume, "isHiddenVolume"},
        {K::requiresBiometricUnlock, "requiresBiometricUnlock"},
        {K::expirationDate, "expirationDate"},
    }};
};

}  // namespace nuvra
