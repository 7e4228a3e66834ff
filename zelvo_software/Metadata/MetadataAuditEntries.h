#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "Metadata/MetadataFindings.h"
#include "Models/MetadataAuditEntry.h"
#include "Models/SettingsEnums.h"

namespace nuvra {

// One file's finding in the metadata audit: the labels its type's detection gives in a mode, and the entry
// that names its kind and what packaging will do with it.
struct MetadataAuditEntries {
    // The finding labels of a file, in the current language, unsorted: a sidecar beside its picture or movie
    // in the aggressive mode, else what the detection of the file's type reports (the ICC profile and the
    // office thumbnails only in the aggressive mode, a PDF's technical fields always). Never fails.
    static QStringList detectedTags(const QString& filePath, MetadataProtectionMode mode);

    // What the detection of the file's type found, or that the file could not be read as its type. A file
    // that cannot be read gets the one label "Üst Veri Denetlenemedi" in detectedTags() and entry(); the
    // scrub refuses it, so the balanced mode packs it as it is and the maximum mode stops. A file read but
    // not copyable keeps its labels, and its entry says it goes in as it is (or stops the maximum mode).
    // Never fails.
    static MetadataFindings findings(const QString& filePath, MetadataProtectionMode mode);

    // Whether the file has findings in the mode (an unreadable file has one): what packing hands to the
    // scrub, which then decides. Never fails.
    static bool carriesMetadata(const QString& filePath, MetadataProtectionMode mode);

    // The entry of a file with findings, or none. `entryPath` is the file's path as the report or the vault
    // shows it; control characters in it are replaced, so that a name cannot forge lines of a report. Its
    // action is what packing will do: a picture whose scrub fails when tried goes in as it is (or stops the
    // maximum mode), as an office package whose parts fail their checks and a movie the copy cannot carry do.
    static std::optional<MetadataAuditEntry> entry(const QString& filePath, const QString& entryPath,
                                                   MetadataProtectionMode mode);

    // The entry of a handled file that could not be read as its type, whatever it holds: what entry() gives
    // such a file. None for a type the audit does not handle.
    static std::optional<MetadataAuditEntry> uncheckedEntry(const QString& filePath, const QString& entryPath,
                                                            MetadataProtectionMode mode);
};

}  // namespace nuvra
