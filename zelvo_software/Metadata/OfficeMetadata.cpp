#include "Metadata/OfficeMetadata.h"

#include <QSet>

#include "Core/CancellationToken.h"
#include "Core/Localization.h"
#include "FileService/Files/FileHandle.h"
#include "FileService/Planning/MetadataFileTypes.h"
#include "Metadata/OfficePackageDirectory.h"
#include "Metadata/OfficePackageRewriter.h"
#include "Metadata/OpenXmlPersonalParts.h"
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
// The package's own comment, or an entry's, which a ZIP tool or the program that saved it may have written.
constexpr const char* kCommentLabel = NUVRA_TEXT("Arşiv Açıklaması");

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
    QList<MetadataPart> personalParts;  // kept, made neutral
    bool relationshipsRead = true;      // false: "_rels/.rels" is there but cannot be read
    bool commented = false;             // the rebuilt package leaves the comments out
};

// A part kept with a person's data is labelled as the properties part whose kind of data it holds: a data
// item as the custom properties, the template's path as the application's (which names the template too).
const char* personalPartLabel(OpenXmlPersonalParts::Kind kind) {
    return kind == OpenXmlPersonalParts::Kind::customData ? kUsualParts[2].label : kUsualParts[1].label;
}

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
    found.commented = directory.commented;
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
    for (const OpenXmlPersonalParts::Part& part : OpenXmlPersonalParts::find(directory, file))
        found.personalParts.append({part.name, personalPartLabel(part.kind)});
    return found;
}

QStringList labelsOf(const PackageMetadata& found) {
    QStringList labels;
    for (const MetadataPart& part : found.parts + found.personalParts) labels.append(localized(part.label));
    if (found.commented) labels.append(localized(kCommentLabel));
    labels.removeDuplicates();
    return labels;
}

// The usual names go even when absent, so that a copy never carries them; the rest as the package names them.
OfficePackageRewriter::Edits editsFor(const PackageMetadata& present, bool aggressive) {
    OfficePackageRewriter::Edits edits;
    for (const UsualPart& part : kUsualParts) edits.removed.append(QString::fromLatin1(part.name));
    if (aggressive) {
        for (const char* thumbnail : kThumbnailParts) edits.removed.append(QString::fromLatin1(thumbnail));
    }
    for (const MetadataPart& part : present.parts) edits.removed.append(part.name);
    for (const MetadataPart& part : present.personalParts) edits.neutralised.append(part.name);
    return edits;
}

// What a copy of the package goes without, and what it keeps made neutral.
OfficePackageRewriter::Edits packageEdits(const QString& path, bool aggressive) {
    PackageMetadata present;
    try {
        present = packageMetadata(path, aggressive);
    } catch (const TaskCancelled&) {
        throw;
    } catch (const std::exception&) {
        present = {};  // the rewrite reads the package again and fails with the reader's own error
    }
    return editsFor(present, aggressive);
}

}  // namespace

QStringList officeMetadataTags(const QString& filePath, bool includeThumbnails) {
    return officeMetadataFindings(filePath, includeThumbnails).labels;
}

MetadataFindings officeMetadataFindings(const QString& filePath, bool includeThumbnails) {
    if (!MetadataFileTypes::is(filePath, MetadataFileType::office)) return {};
    try {
        const PackageMetadata found = packageMetadata(filePath, includeThumbnails);
        return {labelsOf(found), !found.relationshipsRead};
    } catch (const TaskCancelled&) {
        throw;
    } catch (const MetadataCheckedInPart&) {
        return MetadataFindings::partlyChecked();
    } catch (const std::exception&) {
        return MetadataFindings::unreadableFile();
    }
}

bool sanitizeOfficeDocument(const QString& sourcePath, const QString& destinationPath, bool aggressive) {
    if (!MetadataFileTypes::is(sourcePath, MetadataFileType::office)) return false;
    OfficePackageRewriter::rewrite(sourcePath, packageEdits(sourcePath, aggressive), destinationPath);

    // The proof reads the copy's own directory and relationships, whatever its name says.
    WorkingCopyFile::requireClean(destinationPath, [&] {
        const PackageMetadata copy = packageMetadata(destinationPath, aggressive);
        return copy.relationshipsRead && copy.parts.isEmpty() && copy.personalParts.isEmpty() && !copy.commented;
    });
    return true;
}

bool officeDocumentCanBeCleaned(const QString& filePath, bool aggressive) {
    if (!MetadataFileTypes::is(filePath, MetadataFileType::office)) return false;
    try {
        OfficePackageRewriter::check(filePath, packageEdits(filePath, aggressive));
        return true;
    } catch (const TaskCancelled&) {
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace nuvra
