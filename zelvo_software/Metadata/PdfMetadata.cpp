#include "Metadata/PdfMetadata.h"

// qpdf hands out std::shared_ptr, not its old PointerHolder.
#define POINTERHOLDER_TRANSITION 4
#include <unistd.h>

#include <QFile>
#include <cstdio>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include "Core/CancellationToken.h"
#include "Core/Localization.h"
#include "Core/SystemError.h"
#include "FileService/MetadataFileTypes.h"
#include "Metadata/WorkingCopyFile.h"
#include "Metadata/XmpDocumentFields.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

constexpr const char* kDescriptiveKeys[] = {"/Title", "/Author", "/Subject", "/Creator", "/Keywords"};
constexpr const char* kTechnicalKeys[] = {"/Producer", "/CreationDate", "/ModDate"};
constexpr const char* kDescriptiveLabel = NUVRA_TEXT("PDF Belge Bilgileri");
constexpr const char* kTechnicalLabel = NUVRA_TEXT("PDF Teknik Bilgileri");

// Absent and null say nothing, blank text says nothing, empty lists and dictionaries say nothing; any
// other value (a date, a number, a name) does.
bool hasMeaningfulValue(QPDFObjectHandle value) {
    if (value.isNull()) return false;
    if (value.isString()) return !QString::fromStdString(value.getUTF8Value()).trimmed().isEmpty();
    if (value.isArray()) return value.getArrayNItems() > 0;
    if (value.isDictionary()) return !value.getKeys().empty();
    return true;
}

bool anyMeaningful(QPDFObjectHandle dictionary, const auto& keys) {
    for (const char* key : keys) {
        if (hasMeaningfulValue(dictionary.getKey(key))) return true;
    }
    return false;
}

// The document's fields as the information dictionary and the catalog's XMP packet hold them.
XmpDocumentFields documentFields(QPDF& pdf) {
    XmpDocumentFields fields;
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    if (info.isDictionary()) {
        fields.descriptive = anyMeaningful(info, kDescriptiveKeys);
        fields.technical = anyMeaningful(info, kTechnicalKeys);
    }
    QPDFObjectHandle xmp = pdf.getRoot().getKey("/Metadata");
    if (xmp.isStream()) {
        try {
            const auto buffer = xmp.getStreamData(qpdf_dl_generalized);
            const XmpDocumentFields packet = XmpDocumentFields::of(
                QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize())));
            fields.descriptive = fields.descriptive || packet.descriptive;
            fields.technical = fields.technical || packet.technical;
        } catch (const std::exception&) {
            // A packet that cannot be decoded is left out of the findings.
        }
    }
    return fields;
}

QStringList labelsOf(const XmpDocumentFields& fields, bool includeTechnicalFields) {
    QStringList labels;
    if (fields.descriptive) labels.append(localized(kDescriptiveLabel));
    if (includeTechnicalFields && fields.technical) labels.append(localized(kTechnicalLabel));
    return labels;
}

void open(QPDF& pdf, const QString& path) {
    pdf.setSuppressWarnings(true);
    pdf.processFile(QFile::encodeName(path).constData());
}

// Writes the document into the new working copy, synchronized before it is closed.
void write(QPDF& pdf, const QString& destinationPath) {
    FileHandle output = WorkingCopyFile::create(destinationPath);
    FILE* stream = ::fdopen(output.descriptor(), "wb");
    if (stream == nullptr) throw SystemError::fromErrno(errno, QStringLiteral("fdopen"));
    output.release();
    try {
        QPDFWriter writer(pdf, "working copy", stream, false);
        writer.write();
        if (std::fflush(stream) != 0 || ::fsync(::fileno(stream)) != 0)
            throw SystemError::fromErrno(errno, QStringLiteral("fsync"));
    } catch (...) {
        std::fclose(stream);
        throw;
    }
    if (std::fclose(stream) != 0) throw SystemError::fromErrno(errno, QStringLiteral("close"));
}

}  // namespace

QStringList pdfMetadataTags(const QString& filePath, bool includeTechnicalFields) {
    if (!MetadataFileTypes::is(filePath, MetadataFileType::pdf)) return {};
    try {
        QPDF pdf;
        open(pdf, filePath);
        return labelsOf(documentFields(pdf), includeTechnicalFields);
    } catch (const std::exception&) {
        return {};  // not a readable PDF: nothing to report
    }
}

bool sanitizePdf(const QString& sourcePath, const QString& destinationPath) {
    if (!MetadataFileTypes::is(sourcePath, MetadataFileType::pdf)) return false;
    throwIfCancelled();
    size_t pageCount = 0;
    try {
        // The whole document is written again, so outlines, forms, named destinations, attachments, page
        // labels and the structure tree stay; only the metadata objects are taken off first.
        QPDF pdf;
        open(pdf, sourcePath);
        const std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
        pageCount = pages.size();
        pdf.getTrailer().removeKey("/Info");
        pdf.getRoot().removeKey("/Metadata");
        for (QPDFObjectHandle page : pages) {
            page.removeKey("/Metadata");
            page.removeKey("/PieceInfo");
        }
        write(pdf, destinationPath);
    } catch (const std::exception&) {
        WorkingCopyFile::discard(destinationPath);
        throw ArchiveError(ArchiveError::metadataSanitizationFailed);
    }

    // The proof: the copy opens with as many pages, and shows no descriptive field.
    bool clean = false;
    try {
        QPDF copy;
        open(copy, destinationPath);
        clean = copy.getAllPages().size() == pageCount && labelsOf(documentFields(copy), false).isEmpty();
    } catch (const std::exception&) {
        clean = false;
    }
    if (!clean) {
        WorkingCopyFile::discard(destinationPath);
        throw ArchiveError(ArchiveError::metadataSanitizationFailed);
    }
    return true;
}

}  // namespace nuvra
