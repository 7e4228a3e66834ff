#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "Metadata/MetadataFindings.h"
#include "Models/MetadataAuditEntry.h"
#include "Models/SettingsEnums.h"

namespace nuvra {

// The audit's words for one file, from what the reading of its type found: its kind, its labels and what
// packing will do with it. They are made where the file was read: in the programs that link the readers of
// pictures, documents and movies, and in every program for the types our own code reads (office packages
// and sidecars).
struct MetadataAuditTexts {
    // A sidecar's finding: its label, in the aggressive mode, when it stands beside its picture or movie.
    static MetadataFindings sidecarFindings(const QString& filePath, MetadataProtectionMode mode);
    // What cannot be read shows "Üst Veri Denetlenemedi" alone; otherwise the labels found.
    static QStringList labelsOf(const MetadataFindings& found);
    // The entry of a file with findings (whether its copy can be made already decided, `found.uncopyable`),
    // or none. See MetadataAuditEntries::entry.
    static std::optional<MetadataAuditEntry> entry(const QString& filePath, const QString& entryPath,
                                                   MetadataProtectionMode mode, const MetadataFindings& found);
    // Why a file's metadata went unchecked: the file could not be read as its type, it was read but its
    // metadata not whole (MetadataCheckedInPart), or no program was there to read it.
    enum class Unchecked { unreadableFile, checkedInPart, unstartedReader };
    // The entry of a handled file whose metadata went unchecked, whatever it holds. None for a type the audit
    // does not handle.
    static std::optional<MetadataAuditEntry> uncheckedEntry(const QString& filePath, const QString& entryPath,
                                                            MetadataProtectionMode mode,
                                                            Unchecked why = Unchecked::unreadableFile);
};

}  // namespace nuvra
