#include "Metadata/QpdfDocument.h"

// qpdf hands out std::shared_ptr, not its old PointerHolder.
#define POINTERHOLDER_TRANSITION 4
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QPDFXRefEntry.hh>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>

#include "Metadata/QpdfLoadBound.h"
#include "Metadata/QpdfStreamCount.h"

namespace nuvra {

namespace {

const char* const kDescriptiveKeys[] = {"/Title", "/Author", "/Subject", "/Creator", "/Keywords"};
const char* const kTechnicalKeys[] = {"/Producer", "/CreationDate", "/ModDate"};

bool hasMeaningfulValue(QPDFObjectHandle value) {
    if (value.isNull()) return false;
    if (value.isString()) return !QString::fromStdString(value.getUTF8Value()).trimmed().isEmpty();
    if (value.isArray()) return value.getArrayNItems() > 0;
    if (value.isDictionary()) return !value.getKeys().empty();
    return true;  // a date, a number, a name
}

template <typename Keys>
bool anyMeaningful(QPDFObjectHandle dictionary, const Keys& keys) {
    for (const char* key : keys) {
        if (hasMeaningfulValue(dictionary.getKey(key))) return true;
    }
    return false;
}

// Decodes the stream into nothing; throws PdfStreamTooLarge past the bound and TaskCancelled on a cancel.
void requireWithinBound(QPDFObjectHandle stream, std::size_t bound) {
    QpdfStreamCount count(bound);
    try {
        stream.pipeStreamData(&count, 0, qpdf_dl_specialized, true);
    } catch (const std::exception&) {
        if (!count.stopped()) throw;
    }
    count.rethrowStop();
}

// qpdf inflates a whole object stream into memory the first time it needs one of its objects, so each is
// measured before anything is resolved from it.
void requireBoundedObjectStreams(QPDF& pdf, std::size_t bound) {
    std::set<int> streams;
    for (const auto& [object, entry] : pdf.getXRefTable()) {
        if (entry.getType() == 2) streams.insert(entry.getObjStreamNumber());
    }
    for (int number : streams) {
        QPDFObjectHandle stream = pdf.getObjectByID(number, 0);
        if (stream.isStream()) requireWithinBound(stream, bound);
    }
}

std::size_t open(QPDF& pdf, const QString& path) {
    const auto fileSize = std::size_t(std::max<qint64>(QFileInfo(path).size(), 0));
    const PdfCostBounds bounds = PdfCostBounds::forFileSize(fileSize);
    QpdfLoadBound::require(path, bounds);
    pdf.setSuppressWarnings(true);
    pdf.processFile(QFile::encodeName(path).constData());
    requireBoundedObjectStreams(pdf, bounds.stream);
    return bounds.stream;
}

[[noreturn]] void failWithErrno(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

}  // namespace

PdfInformation QpdfDocument::read(const QString& path) {
    QPDF pdf;
    const std::size_t bound = open(pdf, path);
    PdfInformation information;
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    if (info.isDictionary()) {
        information.descriptive = anyMeaningful(info, kDescriptiveKeys);
        information.technical = anyMeaningful(info, kTechnicalKeys);
    }
    QPDFObjectHandle xmp = pdf.getRoot().getKey("/Metadata");
    if (xmp.isStream()) {
        requireWithinBound(xmp, bound);
        try {
            const auto buffer = xmp.getStreamData(qpdf_dl_generalized);
            information.xmpPacket =
                QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
        } catch (const std::exception&) {
            // A packet that cannot be decoded says nothing.
        }
    }
    information.pageCount = pdf.getAllPages().size();
    return information;
}

std::size_t QpdfDocument::writeWithoutMetadata(const QString& sourcePath, int descriptor) {
    QPDF pdf;
    open(pdf, sourcePath);
    const std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
    // The dictionary may also be reachable from the catalog or a page: emptied, it says nothing anywhere.
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    if (info.isDictionary()) {
        for (const std::string& key : info.getKeys()) info.removeKey(key);
    }
    pdf.getTrailer().removeKey("/Info");
    // The writer would keep the source's first /ID, which names the original file; an encrypted source's
    // key depends on it, so that one keeps it.
    const bool encrypted = pdf.isEncrypted();
    if (!encrypted) pdf.getTrailer().removeKey("/ID");
    pdf.getRoot().removeKey("/Metadata");
    for (QPDFObjectHandle page : pages) {
        page.removeKey("/Metadata");
        page.removeKey("/PieceInfo");
    }

    const int own = ::dup(descriptor);
    if (own < 0) failWithErrno("dup");
    FILE* stream = ::fdopen(own, "wb");
    if (stream == nullptr) {
        ::close(own);
        failWithErrno("fdopen");
    }
    try {
        // The whole document is written again, so outlines, forms, named destinations, attachments, page
        // labels and the structure tree stay.
        QPDFWriter writer(pdf, "working copy", stream, false);
        // Stored streams go over as they are: a page's content is never inflated here, whatever it claims.
        // The writer would otherwise inflate, to deflate it again, every stream whose filter is not one
        // plain /FlateDecode (two in a row hide gigabytes in a few kilobytes); streams stored uncompressed
        // stay so, as they were.
        writer.setDecodeLevel(qpdf_dl_none);
        writer.setCompressStreams(false);
        writer.setDeterministicID(!encrypted);
        writer.write();
        if (std::fflush(stream) != 0 || ::fsync(::fileno(stream)) != 0) failWithErrno("fsync");
    } catch (...) {
        std::fclose(stream);
        throw;
    }
    if (std::fclose(stream) != 0) failWithErrno("close");
    return pages.size();
}

}  // namespace nuvra
