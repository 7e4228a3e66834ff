/*
 * Tells which kinds of document metadata a PDF still holds, and writes copies without the
 * descriptive kind. Both jobs share one path: QpdfDocument::read yields the revisions,
 * documentFields folds them into two flags, and labelsOf turns the flags into localized labels.
 * sanitizePdf sends its own output back through that path, so whatever detection counts as
 * descriptive also makes a copy fail.
 */
#include "Metadata/PdfMetadata.h"

#include "Core/CancellationToken.h"
#include "Core/Localization.h"
#include "FileService/Planning/MetadataFileTypes.h"
#include "Metadata/QpdfDocument.h"
#include "Metadata/WorkingCopyFile.h"
#include "Metadata/XmpDocumentFields.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

constexpr const char* kDescriptiveLabel = NUVRA_TEXT("PDF Belge Bilgileri");
constexpr const char* kTechnicalLabel = NUVRA_TEXT("PDF Teknik Bilgileri");

// One revision's fields as its information dictionary, its pages and its XMP packets hold them.
void addRevisionFields(XmpDocumentFields& fields, const PdfRevisionMetadata& revision) {
    fields.descriptive = fields.descriptive || revision.descriptive;
    fields.technical = fields.technical || revision.technical;
    for (const QByteArray& xmp : revision.xmpPackets) {
        // Each packet is parsed on its own and only ever adds to the flags, so an empty packet
        // cannot hide what another one holds.
        const XmpDocumentFields packet = XmpDocumentFields::of(xmp);
        fields.descriptive = fields.descriptive || packet.descriptive;
        fields.technical = fields.technical || packet.technical;
    }
}

// The document's fields: what any of its revisions still in the file holds.
XmpDocumentFields documentFields(const PdfInformation& information) {
    XmpDocumentFields fields;
    addRevisionFields(fields, information);
    // What no reader shows could hold anything.
    fields.descriptive = fields.descriptive || information.dataAfterEnd || information.unreadObjects;
    // An incremental update appends to a PDF, so a title dropped from the newest revision can
    // still be read in an earlier one.
    for (const PdfRevisionMetadata& revision : information.earlierRevisions) addRevisionFields(fields, revision);
    return fields;
}

QStringList labelsOf(const XmpDocumentFields& fields, bool includeTechnicalFields) {
    QStringList labels;
    if (fields.descriptive) labels.append(localized(kDescriptiveLabel));
    if (includeTechnicalFields && fields.technical) labels.append(localized(kTechnicalLabel));
    return labels;
}

}  // namespace

QStringList pdfMetadataTags(const QString& filePath, bool includeTechnicalFields) {
    return pdfMetadataFindings(filePath, includeTechnicalFields).labels;
}

MetadataFindings pdfMetadataFindings(const QString& filePath, bool includeTechnicalFields) {
    if (!MetadataFileTypes::is(filePath, MetadataFileType::pdf)) return {};
    try {
        return {labelsOf(documentFields(QpdfDocument::read(filePath)), includeTechnicalFields)};
    } catch (const TaskCancelled&) {
        // Cancellation leaves as an exception, so that a stopped check is not taken for an
        // unreadable file.
        throw;
    } catch (const MetadataCheckedInPart&) {
        return MetadataFindings::partlyChecked();
    } catch (const std::exception&) {
        return MetadataFindings::unreadableFile();
    }
}

bool sanitizePdf(const QString& sourcePath, const QString& destinationPath) {
    if (!MetadataFileTypes::is(sourcePath, MetadataFileType::pdf)) return false;
    throwIfCancelled();
    std::size_t pageCount = 0;
    try {
        // The handle lives only inside the try block, so it is gone before a handler discards the
        // copy or the proof reads it.
        FileHandle output = WorkingCopyFile::create(destinationPath);
        pageCount = QpdfDocument::writeWithoutMetadata(sourcePath, output.descriptor());
    } catch (const TaskCancelled&) {
        WorkingCopyFile::discard(destinationPath);
        throw;
    } catch (const std::exception&) {
        WorkingCopyFile::discard(destinationPath);
        throw ArchiveError(ArchiveError::metadataSanitizationFailed);
    }

    // The proof: the copy opens with as many pages, and shows no descriptive field.
    WorkingCopyFile::requireClean(destinationPath, [&] {
        const PdfInformation copy = QpdfDocument::read(destinationPath);
        // If 12 pages were written and 11 are read back, the copy is refused. Technical fields are
        // left out of the proof, but data after the end or unread objects fail it, since
        // documentFields counts them as descriptive.
        return copy.pageCount == pageCount && labelsOf(documentFields(copy), false).isEmpty();
    });
    return true;
}

}  // namespace nuvra
