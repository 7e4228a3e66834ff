#pragma once

#include <QString>

#include "FileService/Zip/FolderZipEntries.h"
#include "Models/SettingsEnums.h"

namespace nuvra {

class ArchivePlanner;

// The folder ZIP (an office document rebuilt from its work folder) and the folder merge.
class FolderArchiver {
public:
    explicit FolderArchiver(const ArchivePlanner& planner) noexcept : m_planner(planner) {}

    // The folder's content as ZIP entries, hidden items included (the folder itself gets none).
    // FileService.Zip 1001 when there is nothing to pack.
    FolderZipEntries zipEntries(const QString& folder, CompressionLevel compressionLevel) const;
    // Writes the folder's content as a ZIP file. The output is replaced only by a finished file.
    void zipDirectory(const QString& folder, const QString& outputPath, CompressionLevel compressionLevel) const;
    // Merges the visible content of `source` into the existing `destination`; files it has are replaced.
    static void copyDirectoryContents(const QString& source, const QString& destination);

private:
    const ArchivePlanner& m_planner;
};

}  // namespace nuvra
