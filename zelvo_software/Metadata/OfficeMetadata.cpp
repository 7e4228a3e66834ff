#include "Metadata/OfficeMetadata.h"

#include <QSet>

#include "Core/CancellationToken.h"
#include "Core/Localization.h"
#include "FileService/Files/FileHandle.h"
#include "FileService/Planning/MetadataFileTypes.h"
#include "Metadata/OfficePackageDirectory.h"
#include "Metadata/OfficePackageRewriter.h"
#include "Metadata/OpenXmlReferences.h"
#include "Metadata/WorkingCopyFile.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

struct UsualPart {
    const char* name;
    const char* label;
};

// Each properties part has a label of its own; the thumbnails share one and count only when asked.
constexpr UsualPart kUsualParts[] = {
    {"docProps/core.xml", NUVRA_TEXT("OpenXML Temel Özellikleri")},
    {"docProps/app.xml", NUVRA_TEXT("OpenXML Uygulama Özellikleri")},
    {"docProps/custom.xml", NUVRA_TEXT("OpenXML Özel Özellikler")},
};
constexpr const char* kThumbnailParts[] = {"docProps/thumbnail.jpeg", "docProps/thumbnail.png",
                                           "docProps/thumbnail.emf", "docProps/thumbnail.wmf"};
constexpr const char* kThumbnailLabel = NUVRA_TEXT("OpenXML Küçük Resim");

// The package relationships that name the same parts wherever they lie, by the end of their type (the
// transitional and the strict forms).
struct PropertyRelationship {
    const char* typeEnd;
    const char* label;
};
constexpr PropertyRelationship kPropertyRelationships[] = {
    {"/metadata/core-properties", kUsualParts[0].label}, {"/extended-properties", kUsualParts[1].label},
    {"/extendedProperties", kUsualParts[1].label},       {"/custom-properties", kUsualParts[2].label},
    {"/customProperties", kUsualParts[2].label},         {"/metadata/thumbnail", kThumbnailLabel},
};

struct MetadataPart {
    QString name;
    const char* label;
};

const char* relationshipLabel(const QString& type, bool includeThumbnails) {
    for (const PropertyRelationship& relationship : kPropertyRelationships) {
        if (!type.endsWith(QLatin1String(relationship.typeEnd), Qt::CaseInsensitive)) continue;
        if (relationship.label == kThumbnailLabel && !includeThumbnails) return nullptr;
        return relationship.label;
    }
    return nullptr;
}

// The metadata parts present in a package: the usual names, and what its own relationships name as its
// properties (and thumbnail when asked), unless another relationship names that part too (a main document
// is never taken for metadata).
struct PackageMetadata {
    QList<MetadataPart> parts;
    bool relationshipsRead = true;  // false: "_rels/.rels" is there but cannot be read
};

QList<MetadataPart> relationshipParts(const QByteArray& relationships, bool includeThumbnails) {
    QSet<QString> otherTargets;
    QList<MetadataPart> named;
    for (const auto& relationship : OpenXmlReferences::packageRelationships(relationships)) {
        if (const char* label = relationshipLabel(relationship.type, includeThumbnails))
            named.append({relationship.target, label});
        else if (!relationshipLabel(relationship.type, true))
            otherTargets.insert(OpenXmlReferences::partKey(relationship.target));
    }
    QList<MetadataPart> parts;
    for (const MetadataPart& part : named) {
        if (!otherTargets.contains(OpenXmlReferences::partKey(part.name))) parts.append(part);
    }
    return parts;
}

PackageMetadata packageMetadata(const QString& path, bool includeThumbnails) {
    FileHandle file = FileHandle::forReading(path);
    const OfficePackageDirectory directory = OfficePackageDirectory::read(file);
    PackageMetadata found;
    QList<MetadataPart> candidates;
    for (const UsualPart& part : kUsualParts) candidates.append({QString::fromLatin1(part.name), part.label});
    if (includeThumbnails) {
        for (const char* thumbnail : kThumbnailParts)
            candidates.append({QString::fromLatin1(thumbnail), kThumbnailLabel});
    }
    const ZIPArchiveEntry* relationships = directory.index.entry(QStringLiteral("_rels/.rels"));
    if (relationships != nullptr && !relationships->isDirectory) {
        try {
            candidates +=
                relationshipParts(OfficePackageDirectory::referenceDocument(*relationships, file), includeThumbnails);
        } catch (const TaskCancelled&) {
            throw;
        } catch (const std::exception&) {
            found.relationshipsRead = false;
        }
    }
    for (const MetadataPart& part : candidates) {
        if (directory.containsPart(part.name)) found.parts.append(part);
    }
    return found;
}

QStringList labelsOf(const QList<MetadataPart>& parts) {
    QStringList labels;
    for (const MetadataPart& part : parts) labels.append(localized(part.label));
    labels.removeDuplicates();
    return labels;
}

// The usual names go even when absent, so that a copy never carries them; the rest as the package names them.
QStringList removedParts(const QList<MetadataPart>& present, bool aggressive) {
    QStringList names;
    for (const UsualPart& part : kUsualParts) names.append(QString::fromLatin1(part.name));
    if (aggressive) {
        for (const char* thumbnail : kThumbnailParts) names.append(QString::fromLatin1(thumbnail));
    }
    for (const MetadataPart& part : present) names.append(part.name);
    return names;
}

// The parts a copy of the package goes without.
QStringList partsToRemove(const QString& path, bool aggressive) {
    QList<MetadataPart> present;
    try {
        present = packageMetadata(path, aggressive).parts;
    } catch (const TaskCancelled&) {
        throw;
    } catch (const std::exception&) {
        present.clear();  // the rewrite reads the package again and fails with the reader's own error
    }
    return removedParts(present, aggressive);
}

}  // namespace

QStringList officeMetadataTags(const QString& filePath, bool includeThumbnails) {
    return officeMetadataFindings(filePath, includeThumbnails).labels;
}

MetadataFindings officeMetadataFindings(const QString& filePath, bool includeThumbnails) {
    if (!MetadataFileTypes::is(filePath, MetadataFileType::office)) return {};
    try {
        const PackageMetadata found = packageMetadata(filePath, includeThumbnails);
        return {labelsOf(found.parts), !found.relationshipsRead};
    } catch (const TaskCancelled&) {
        throw;
    } catch (const std::exception&) {
        return MetadataFindings::unreadableFile();
    }
}

bool sanitizeOfficeDocument(const QString& sourcePath, const QString& destinationPath, bool aggressive) {
    if (!MetadataFileTypes::is(sourcePath, MetadataFileType::office)) return false;
    OfficePackageRewriter::rewrite(sourcePath, partsToRemove(sourcePath, aggressive), destinationPath);

    // The proof reads the copy's own directory and relationships, whatever its name says.
    WorkingCopyFile::requireClean(destinationPath, [&] {
        const PackageMetadata copy = packageMetadata(destinationPath, aggressive);
        return copy.relationshipsRead && copy.parts.isEmpty();
    });
    return true;
}

bool officeDocumentCanBeCleaned(const QString& filePath, bool aggressive) {
    if (!MetadataFileTypes::is(filePath, MetadataFileType::office)) return false;
    try {
        OfficePackageRewriter::check(filePath, partsToRemove(filePath, aggressive));
        return true;
    } catch (const TaskCancelled&) {
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace nuvra
