// Fuzzes the ZIP central-directory reader and entry reading with arbitrary files: every input must
// end in an index or in one of the reader's own errors, never in a crash, a hang or a huge allocation.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <exception>

#include "Core/SystemError.h"
#include "FileService/Files/FileHandle.h"
#include "FileService/FileService.h"
#include "FileService/Zip/ZIPArchiveIndex.h"
#include "FileService/Zip/ZIPArchiveReaderError.h"
#include "FileService/Zip/ZipEntryDataReader.h"
#include "Models/ArchiveError.h"

using namespace nuvra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = ::memfd_create("zip", MFD_CLOEXEC);
    if (fd < 0) return 0;
    FileHandle file(fd);
    try {
        file.write(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
        const ZIPArchiveIndex index = ZIPArchiveIndex::load(file);
        for (const ZIPArchiveEntry& entry : index.entries) {
            if (index.entry(entry.path) == nullptr) __builtin_trap();  // every entry can be looked up
            try {
                FileService::safeDestinationURL(entry.path, QStringLiteral("/dest"));
            } catch (const ArchiveError&) {
            }
            uint64_t produced = 0;
            try {
                // Small blocks exercise the loop's edges; the sink checks the size bound.
                ZipEntryDataReader::stream(entry, file, 61, 127, [&](QByteArrayView block) {
                    produced += uint64_t(block.size());
                    if (produced > entry.uncompressedSize) __builtin_trap();
                });
            } catch (const ZIPArchiveReaderError&) {
            } catch (const ArchiveError&) {
            } catch (const SystemError&) {
            }
        }
    } catch (const ZIPArchiveReaderError&) {
    } catch (const ArchiveError&) {
    } catch (const SystemError&) {
    }
    return 0;
}
