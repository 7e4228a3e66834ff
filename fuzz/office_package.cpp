// Fuzzes the office-package reading of the metadata audit and scrub with arbitrary files: the central
// directory check and the editing of "[Content_Types].xml" and "_rels/.rels". Every input must end in a
// result or in one of the readers' own errors, never in a crash, a hang or a huge allocation.

#include <sys/mman.h>
#include <unistd.h>

#include <QSet>
#include <cstddef>
#include <cstdint>

#include "Core/SystemError.h"
#include "FileService/Files/FileHandle.h"
#include "FileService/Zip/ZIPArchiveReaderError.h"
#include "FileService/Zip/ZipEntryDataReader.h"
#include "Metadata/MetadataFindings.h"
#include "Metadata/OfficePackageDirectory.h"
#include "Metadata/OpenXmlReferences.h"
#include "Models/ArchiveError.h"

using namespace nuvra;

namespace {

const QSet<QString>& removedParts() {
    static const QSet<QString> parts{OpenXmlReferences::partKey(QStringLiteral("docProps/core.xml")),
                                     OpenXmlReferences::partKey(QStringLiteral("docProps/app.xml")),
                                     OpenXmlReferences::partKey(QStringLiteral("docProps/thumbnail.jpeg"))};
    return parts;
}

// The entry's bytes when it is small enough to edit, as the scrub would load it.
QByteArray smallEntry(const ZIPArchiveEntry& entry, FileHandle& file) {
    QByteArray data;
    if (entry.isDirectory || entry.uncompressedSize > 1 << 20) return data;
    try {
        ZipEntryDataReader::stream(entry, file, 97, 211, [&](QByteArrayView block) { data.append(block); });
    } catch (const std::exception&) {
        data.clear();
    }
    return data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = ::memfd_create("office", MFD_CLOEXEC);
    if (fd < 0) return 0;
    FileHandle file(fd);
    try {
        file.write(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
        const OfficePackageDirectory directory = OfficePackageDirectory::read(file);
        for (const char* part : {"docProps/core.xml", "docProps/app.xml", "docProps/custom.xml"})
            directory.containsPart(QString::fromLatin1(part));
        for (const ZIPArchiveEntry& entry : directory.index.entries) {
            const QString key = OpenXmlReferences::partKey(entry.path);
            const bool types = key == OpenXmlReferences::partKey(QStringLiteral("[Content_Types].xml"));
            const bool rels = key == OpenXmlReferences::partKey(QStringLiteral("_rels/.rels"));
            if (!types && !rels) continue;
            const QByteArray document = smallEntry(entry, file);
            try {
                const QByteArray edited = types ? OpenXmlReferences::withoutOverrides(document, removedParts())
                                                : OpenXmlReferences::withoutRelationships(document, removedParts());
                if (edited.size() > document.size() + 4) __builtin_trap();  // only cuts (a BOM may be written)
            } catch (const ArchiveError&) {
            }
        }
    } catch (const ZIPArchiveReaderError&) {
    } catch (const ArchiveError&) {
    } catch (const SystemError&) {
    } catch (const MetadataCheckedInPart&) {  // a package other readers would see otherwise
    }
    return 0;
}
