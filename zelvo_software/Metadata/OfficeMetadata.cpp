#include "Metadata/OfficeMetadata.h"

#include "Core/CancellationToken.h"
#include "Core/Localization.h"
#include "FileService/MetadataFileTypes.h"
#include "Metadata/OfficePackageDirectory.h"
#include "Metadata/OfficePackageRewriter.h"
#include "Metadata/WorkingCopyFile.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

struct PropertyPart {
    const char* name;
    const char* label;
};

// Each properties part has a label of its own; the thumbnails share one and count only when asked.
constexpr PropertyPart kPropertyParts[] = {
    {"docProps/core.xml", NUVRA_TEXT("OpenXML Temel Özellikleri")},
    {"docProps/app.xml", NUVRA_TEXT("OpenXML Uygulama Özellikleri")},
    {"docProps/custom.xml", NUVRA_TEXT("OpenXML Özel Özellikler")},
};
constexpr const char* kThumbnailParts[] = {"docProps/thumbnail.jpeg", "docProps/thumbnail.png",
                                           "docProps/thumbnail.emf", "docProps/thumbnail.wmf"};
constexpr const char* kThumbnailLabel = NUVRA_TEXT("OpenXML Küçük Resim");

QStringList labelsOf(const OfficePackageDirectory& directory, bool includeThumbnails) {
    QStringList labels;
    for (const PropertyPart& part : kPropertyParts) {
        if (directory.containsPart(QString::fromLatin1(part.name))) labels.append(localized(part.label));
    }
    if (includeThumbnails) {
        for (const char* thumbnail : kThumbnailParts) {
            if (directory.containsPart(QString::fromLatin1(thumbnail))) {
                labels.append(localized(kThumbnailLabel));
                break;
            }
        }
    }
    return labels;
}

QStringList removedParts(bool aggressive) {
    QStringList names;
    for (const PropertyPart& part : kPropertyParts) names.append(QString::fromLatin1(part.name));
    if (aggressive) {
        for (const char* thumbnail : kThumbnailParts) names.append(QString::fromLatin1(thumbnail));
    }
    return names;
}

}  // namespace

QStringList officeMetadataTags(const QString& filePath, bool includeThumbnails) {
    if (!MetadataFileTypes::is(filePath, MetadataFileType::office)) return {};
    try {
        return labelsOf(OfficePackageDirectory::read(filePath), includeThumbnails);
    } catch (const TaskCancelled&) {
        throw;
    } catch (const std::exception&) {
        return {};  // not a readable package: nothing to report
    }
}

bool sanitizeOfficeDocument(const QString& sourcePath, const QString& destinationPath, bool aggressive) {
    if (!MetadataFileTypes::is(sourcePath, MetadataFileType::office)) return false;
    OfficePackageRewriter::rewrite(sourcePath, removedParts(aggressive), destinationPath);

    // The proof reads the copy's own directory, whatever its name says.
    WorkingCopyFile::requireClean(destinationPath, [&] {
        return labelsOf(OfficePackageDirectory::read(destinationPath), aggressive).isEmpty();
    });
    return true;
}

}  // namespace nuvra
