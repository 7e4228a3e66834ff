#pragma once

#include <QString>
#include <memory>

#include "FileService/Zip/ZipEntryProvider.h"
#include "Models/SettingsEnums.h"

namespace nuvra {

// One entry for the streaming ZIP writer: a folder (no provider) or a file with its content.
struct StreamingZipEntry {
    QString path;
    bool isDirectory = false;
    CompressionLevel compressionLevel = CompressionLevel::normal;
    std::shared_ptr<const ZipEntryProvider> provider;
};

}  // namespace nuvra
