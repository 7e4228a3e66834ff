#include "Metadata/QpdfDocument.h"

// qpdf hands out std::shared_ptr, not its old PointerHolder.
#define POINTERHOLDER_TRANSITION 4
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>
#include <map>
#include <optional>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QPDFXRefEntry.hh>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "Core/CancellationToken.h"
#include "FileService/Files/HandedOverFile.h"
#include "Metadata/QpdfDocumentPackets.h"
#include "Metadata/QpdfInput.h"
#include "Metadata/QpdfLoadBound.h"
#include "Metadata/QpdfStreamCount.h"
#include "Metadata/QpdfUnreadObjects.h"

namespace nuvra {

namespace {

const char* const kDescriptiveKeys[] = {"/Title", "/Author", "/Subject", "/Creator", "/Keywords"};
const char* const kTechnicalKeys[] = {"/Producer", "/CreationDate", "/ModDate"};
// What ends each revision of a file.
constexpr std::string_view kEndMarker = "%%EOF";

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

// A standard key that holds no one's data: whether the document was trapped for printing.
const char* const kTrappedKey = "/Trapped";

template <typename Keys>
bool isOneOf(const std::string& key, const Keys& keys) {
    return std::any_of(std::begin(keys), std::end(keys), [&](const char* known) { return key == known; });
}

// Keys outside the standard ones, which office suites fill with a company, a manager, a source file's path.
bool anyOtherMeaningful(QPDFObjectHandle info) {
    for (const std::string& key : info.getKeys()) {
        if (isOneOf(key, kDescriptiveKeys) || isOneOf(key, kTechnicalKeys) || key == kTrappedKey) continue;
        if (hasMeaningfulValue(info.getKey(key))) return true;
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

// `input` must outlive `pdf`, which reads from it as long as it lives.
std::size_t open(QPDF& pdf, const QpdfInput& input) {
    const PdfCostBounds bounds = PdfCostBounds::forFileSize(input.size());
    QpdfLoadBound::require(input, bounds);
    pdf.setSuppressWarnings(true);
    pdf.processInputSource(input.source());
    requireBoundedObjectStreams(pdf, bounds.stream);
    return bounds.stream;
}

// Reads the metadata objects of the revision `pdf` was opened at. qpdf reads an object it cannot parse whole
// (nested past its depth, too broken) as null and only warns; the rewrite drops it all the same, so the
// detection may not take it for an absent one.
class RevisionReader {
public:
    // `reached` gets every object the trailer reaches.
    RevisionReader(QPDF& pdf, std::size_t bound, std::set<QPDFObjGen>& reached)
        : m_pdf(pdf), m_budget(bound), m_reached(reached) {}

    PdfRevisionMetadata read() {
        PdfRevisionMetadata fields;
        QPDFObjectHandle info = requireRead(m_pdf.getTrailer().getKey("/Info"));
        if (info.isDictionary()) {
            // Every key, also one whose value reads as null: qpdf leaves those out of a dictionary's keys.
            for (const auto& item : info.getDictAsMap()) requireRead(item.second);
            fields.descriptive = anyMeaningful(info, kDescriptiveKeys) || anyOtherMeaningful(info);
            fields.technical = anyMeaningful(info, kTechnicalKeys);
        }
        QpdfDocumentPackets::forEach(
            m_pdf, [&](QPDFObjectHandle packet) { addPacket(packet, fields); }, &m_reached);
        for (QPDFObjectHandle page : m_pdf.getAllPages()) {
            throwIfCancelled();
            // An application's private data, which the rewrite drops with the page's packet.
            fields.descriptive = hasMeaningfulValue(requireRead(page.getKey("/PieceInfo"))) || fields.descriptive;
        }
        return fields;
    }

private:
    QPDFObjectHandle requireRead(QPDFObjectHandle object) {
        if (!object.isIndirect() || !object.isNull()) return object;
        if (!m_table) m_table = m_pdf.getXRefTable();
        if (m_table->count(object.getObjGen()) != 0) throw PdfObjectUnreadable();
        return object;  // a reference to nothing, which every reader takes for null
    }

    // Every packet of the revision together stays within the bound of one.
    void addPacket(QPDFObjectHandle xmp, PdfRevisionMetadata& fields) {
        if (!requireRead(xmp).isStream()) return;
        if (xmp.isIndirect() && !m_packetsRead.insert(xmp.getObjGen()).second) return;
        requireWithinBound(xmp, m_budget);
        try {
            const auto buffer = xmp.getStreamData(qpdf_dl_generalized);
            m_budget -= std::min(m_budget, std::size_t(buffer->getSize()));
            fields.xmpPackets.emplace_back(reinterpret_cast<const char*>(buffer->getBuffer()),
                                           qsizetype(buffer->getSize()));
        } catch (const std::exception&) {
            // A packet that cannot be decoded says nothing.
        }
    }

    QPDF& m_pdf;
    std::size_t m_budget;
    std::optional<std::map<QPDFObjGen, QPDFXRefEntry>> m_table;
    std::set<QPDFObjGen> m_packetsRead;
    std::set<QPDFObjGen>& m_reached;
};

// The revision's fields; `unread` learns which objects it reads.
PdfRevisionMetadata revisionMetadata(QPDF& pdf, std::size_t bound, QpdfUnreadObjects& unread) {
    std::set<QPDFObjGen> reached;
    PdfRevisionMetadata fields = RevisionReader(pdf, bound, reached).read();
    unread.addRevision(pdf, reached);
    return fields;
}

// Where each revision of the file but the last one ends: after each end marker but the last. A marker that
// ends no revision (inside a stream, a linearized file's first section) does not open as a document.
std::vector<std::size_t> earlierRevisionEnds(std::string_view file) {
    std::vector<std::size_t> ends;
    for (std::size_t at = file.find(kEndMarker); at != std::string_view::npos; at = file.find(kEndMarker, at + 1))
        ends.push_back(at + kEndMarker.size());
    if (!ends.empty()) ends.pop_back();
    return ends;
}

// Whether anything but line ends, white space and NULs follows the last end marker; a file without one has
// no end to be after.
bool hasDataAfterLastEnd(std::string_view file) {
    const std::size_t last = file.rfind(kEndMarker);
    if (last == std::string_view::npos) return false;
    const std::string_view rest = file.substr(last + kEndMarker.size());
    return rest.find_first_not_of(std::string_view(" \t\r\n\f\0", 6)) != std::string_view::npos;
}

// What each earlier revision holds. One that passes a bound or whose metadata cannot be read whole cannot be
// checked, and is taken as holding values: the rewrite drops every earlier revision whatever they hold.
std::vector<PdfRevisionMetadata> earlierRevisions(std::string_view bytes, std::size_t bound,
                                                  QpdfUnreadObjects& unread) {
    const PdfRevisionMetadata unchecked{true, true, {}};
    std::vector<std::size_t> ends = earlierRevisionEnds(bytes);
    std::vector<PdfRevisionMetadata> revisions;
    std::size_t tried = 0;
    for (auto end = ends.rbegin(); end != ends.rend(); ++end) {
        if (tried++ == QpdfDocument::kEarlierRevisionsRead) {
            revisions.push_back(unchecked);
            break;
        }
        QPDF revision;
        revision.setSuppressWarnings(true);
        // Only a revision that opens as it was written counts: a repaired guess could show anything.
        revision.setAttemptRecovery(false);
        try {
            revision.processMemoryFile("earlier revision", bytes.data(), *end);
            requireBoundedObjectStreams(revision, bound);
            revisions.push_back(revisionMetadata(revision, bound, unread));
        } catch (const PdfStreamTooLarge&) {
            revisions.push_back(unchecked);
        } catch (const PdfObjectUnreadable&) {
            revisions.push_back(unchecked);
        } catch (const TaskCancelled&) {
            throw;
        } catch (const std::exception&) {
            // No revision ends there.
        }
    }
    return revisions;
}

[[noreturn]] void failWithErrno(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

}  // namespace

PdfInformation QpdfDocument::read(const QString& path) {
    const QpdfInput input(path);
    QPDF pdf;
    const std::size_t bound = open(pdf, input);
    PdfInformation information;
    QFile file;
    UniqueFd fd = HandedOverFile::openForReading(path);
    const uchar* mapped = nullptr;
    if (fd && file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        fd.release();
        if (file.size() > 0) mapped = file.map(0, file.size());
    }
    // The file's bytes are what tells the objects a revision reads from the others.
    if (mapped == nullptr) throw std::runtime_error("the document's bytes cannot be mapped");
    const std::string_view bytes(reinterpret_cast<const char*>(mapped), std::size_t(file.size()));
    QpdfUnreadObjects unread(bytes);
    static_cast<PdfRevisionMetadata&>(information) = revisionMetadata(pdf, bound, unread);
    information.pageCount = pdf.getAllPages().size();
    information.earlierRevisions = earlierRevisions(bytes, bound, unread);
    information.dataAfterEnd = hasDataAfterLastEnd(bytes);
    information.unreadObjects = unread.found();
    return information;
}

std::size_t QpdfDocument::writeWithoutMetadata(const QString& sourcePath, int descriptor) {
    const QpdfInput input(sourcePath);
    QPDF pdf;
    open(pdf, input);
    const std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
    // The dictionary may also be reachable from the catalog or a page: emptied, it says nothing anywhere.
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    if (info.isDictionary()) {
        for (const auto& item : info.getDictAsMap()) info.removeKey(item.first);
    }
    pdf.getTrailer().removeKey("/Info");
    // The writer would keep the source's first /ID, which names the original file; an encrypted source's
    // key depends on it, so that one keeps it.
    const bool encrypted = pdf.isEncrypted();
    if (!encrypted) pdf.getTrailer().removeKey("/ID");
    QpdfDocumentPackets::remove(pdf);
    for (QPDFObjectHandle page : pages) page.removeKey("/PieceInfo");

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
