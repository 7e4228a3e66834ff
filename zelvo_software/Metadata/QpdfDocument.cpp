#include "Metadata/QpdfDocument.h"

// qpdf hands out std::shared_ptr, not its old PointerHolder.
#define POINTERHOLDER_TRANSITION 4
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>
#include <stdexcept>
#include <string>
#include <system_error>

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

void open(QPDF& pdf, const QString& path) {
    pdf.setSuppressWarnings(true);
    pdf.processFile(QFile::encodeName(path).constData());
}

[[noreturn]] void failWithErrno(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

}  // namespace

PdfInformation QpdfDocument::read(const QString& path) {
    QPDF pdf;
    open(pdf, path);
    PdfInformation information;
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    if (info.isDictionary()) {
        information.descriptive = anyMeaningful(info, kDescriptiveKeys);
        information.technical = anyMeaningful(info, kTechnicalKeys);
    }
    QPDFObjectHandle xmp = pdf.getRoot().getKey("/Metadata");
    if (xmp.isStream()) {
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
    pdf.getTrailer().removeKey("/Info");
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
