#pragma once

#include <QByteArray>
#include <cstdint>

#include "FileService/Zip/ZipFormat.h"

namespace nuvra {

// What the writer keeps of a written entry until the central directory goes out.
struct ZipCentralDirectoryRecord {
    QByteArray pathData;
    uint16_t compressionMethod = 0;
    uint16_t versionNeeded = zipformat::kVersionDefault;
    uint16_t flags = zipformat::kFlagDataDescriptor;
    uint32_t crc32 = 0;
    uint64_t compressedSize = 0;
    uint64_t uncompressedSize = 0;
    uint64_t localHeaderOffset = 0;
    uint16_t dosTime = 0;
    uint16_t dosDate = 0;
    bool usesZip64 = false;
    bool isDirectory = false;
};

}  // namespace nuvra
