/*
 * Finds the first acceptable container header in a file by scanning overlapping windows for the
 * magic and parsing at each match. A match alone proves little, so the header must parse and its
 * computed end must not overflow. locate also demands that the container fit in the file, while
 * holdsHeader accepts one that is cut short. Reading goes through a callback, so the same search
 * serves files and other sources.
 */
#include "Vault/Container/HeaderLocator.h"

#include <sys/stat.h>

#include <QFile>
#include <cerrno>

#include "Core/FailedItem.h"
#include "Core/SystemError.h"
#include "FileService/Files/FileHandle.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

[[noreturn]] void invalidFormat() { throw ArchiveError(ArchiveError::invalidFormat); }

// The container's length from its header on, or nothing when the sum overflows.
std::optional<quint64> containerExtent(const CryptoService::ParsedHeader& header) {
    quint64 extent = 0;
    // mainDataLength can be any 64-bit value read from the file; a wrapped sum would look like a
    // small container that fits.
    if (__builtin_add_overflow(quint64(header.headerLength), header.mainDataLength, &extent) ||
        __builtin_add_overflow(extent, quint64(header.previewCatalogLength), &extent) ||
        __builtin_add_overflow(extent, quint64(CryptoService::macLength), &extent))
        return std::nullopt;
    return extent;
}

}  // namespace

LocatedHeader HeaderLocator::locate(const QString& path) {
    struct stat status;
    // A vault moved or deleted (since it was chosen, or while it is open) is named as gone, never as no vault.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        throwAboutItem(SystemError::fromErrno(errno, QStringLiteral("stat")), path);
    if (status.st_size <= 0) invalidFormat();
    FileHandle file = FileHandle::forReading(path);
    return locate(
        [&file](quint64 offset, char* into, qint64 count) -> qint64 {
            // Windows overlap, so the next read starts before the previous one ended and needs its
            // own seek.
            file.seek(offset);
            return file.read(into, count);
        },
        quint64(status.st_size));
}

LocatedHeader HeaderLocator::locate(const RandomAccessSource& read, quint64 fileSize) {
    if (fileSize == 0) invalidFormat();
    std::optional<LocatedHeader> located = search(read, fileSize, true);
    if (!located) invalidFormat();
    return std::move(*located);
}

bool HeaderLocator::holdsHeader(const RandomAccessSource& read, quint64 fileSize) {
    return fileSize > 0 && search(read, fileSize, false).has_value();
}

std::optional<LocatedHeader> HeaderLocator::search(const RandomAccessSource& read, quint64 fileSize,
                                                   bool wholeContainer) {
    const QByteArrayView magic(CryptoService::magicHeader.data(), qsizetype(CryptoService::magicHeader.size()));
    QByteArray window;
    quint64 start = 0;
    while (true) {
        const qint64 wanted = qint64(std::min<quint64>(fileSize - start, quint64(windowLength)));
        window.resize(wanted);
        const qint64 got = read(start, window.data(), wanted);
        // This throws for holdsHeader as well, so a failed read is not reported there as a plain
        // false.
        if (got <= 0) invalidFormat();
        const QByteArrayView view(window.constData(), got);

        // Resuming one byte after a rejected match lets a chance occurrence of the magic be passed
        // over without hiding a real header behind it.
        for (qsizetype h = view.indexOf(magic); h >= 0; h = view.indexOf(magic, h + 1)) {
            // Near the window's end the candidate may be cut short and fail to parse; a header
            // starting within the overlap is tried again in the next window.
            const QByteArrayView candidate = view.sliced(h, std::min<qint64>(candidateLength, got - h));
            CryptoService::ParsedHeader parsed;
            try {
                parsed = CryptoService::parseHeader(candidate);
            } catch (const ArchiveError&) {
                continue;  // not a header here; look one byte further
            }
            const std::optional<quint64> extent = containerExtent(parsed);
            const quint64 headerOffset = start + quint64(h);
            quint64 end = 0;
            if (!extent || __builtin_add_overflow(headerOffset, *extent, &end)) continue;
            if (wholeContainer && end > fileSize) continue;
            // The header bytes are copied because the candidate only views the window buffer,
            // which is gone after return. parse never reads past its input, so headerLength fits
            // in the candidate.
            return LocatedHeader{qint64(headerOffset), parsed, candidate.first(parsed.headerLength).toByteArray()};
        }

        if (start + quint64(wanted) >= fileSize) return std::nullopt;
        // The minimum step of 1 keeps the scan moving forward, so the loop ends.
        start += quint64(std::max<qint64>(wanted - windowOverlap, 1));
        if (start >= fileSize) return std::nullopt;
    }
}

HeaderSummary HeaderLocator::readHeaderInfo(const QString& path) noexcept {
    try {
        const LocatedHeader located = locate(path);
        return {located.parsed.isEncrypted, located.parsed.hint};
    } catch (...) {
        // Any failure, from a missing file to no header found, becomes a default summary; an
        // exception leaving this noexcept function would terminate the program.
        return {};
    }
}

}  // namespace nuvra
