#include "FileService/Zip/ZipEntryDataReader.h"

#include <QByteArray>
#include <algorithm>

#include "Core/CancellationToken.h"
#include "Core/FailedItem.h"
#include "Core/Wiping.h"
#include "FileService/Deflate/DeflateCodec.h"
#include "FileService/Files/FileHandle.h"
#include "FileService/Planning/ArchiveInput.h"
#include "FileService/Zip/ZIPArchiveEntry.h"
#include "FileService/Zip/ZIPArchiveReaderError.h"
#include "FileService/Zip/ZipFormat.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

[[noreturn]] void invalidState() { throw ArchiveError(ArchiveError::invalidArchiveState); }

uint32_t crcOf(uint32_t crc, QByteArrayView bytes) { return deflatecodec::crc32(crc, bytes); }

}  // namespace

uint32_t ZipEntryDataReader::inflate(ArchiveInput& archive, uint64_t compressedSize, uint64_t uncompressedSize,
                                     qsizetype readChunk, qsizetype outputChunk, const Sink& sink) {
    const CancellationToken token = CancellationToken::current();
    RawInflater inflater;
    readChunk = std::clamp<qsizetype>(readChunk, 1, 1 << 30);
    outputChunk = std::clamp<qsizetype>(outputChunk, 1, 1 << 30);
    QByteArray input(qsizetype(std::min<uint64_t>(uint64_t(readChunk), std::max<uint64_t>(compressedSize, 1))),
                     Qt::Uninitialized);
    // One byte past the declared size is all the room that can ever be used (any more fails the entry), so
    // small entries, most of a large tree, take a small buffer instead of a full chunk each.
    const qsizetype room = uncompressedSize < uint64_t(outputChunk) ? qsizetype(uncompressedSize) + 1 : outputChunk;
    QByteArray output(room, Qt::Uninitialized);
    // What passed through them is a vault's plaintext (a preview's in this process's memory).
    const WipeOnExit wipeInput(input);
    const WipeOnExit wipeOutput(output);
    if (compressedSize == 0) invalidState();

    uint64_t due = compressedSize;
    uint64_t produced = 0;
    uint32_t crc = 0;
    for (;;) {
        if (inflater.availableInput() == 0 && due > 0) {
            token.throwIfCancelled();
            const qsizetype want = qsizetype(std::min<uint64_t>(due, uint64_t(input.size())));
            const qsizetype got = archive.read(input.data(), want);
            if (got == 0) invalidState();
            due -= uint64_t(got);
            inflater.setInput(QByteArrayView(input.constData(), got));
        }
        qsizetype count = 0;
        const RawInflater::Status status = inflater.inflate(output.data(), output.size(), count);
        if (status == RawInflater::Status::failed) invalidState();
        if (count > 0) {
            produced += uint64_t(count);
            if (produced > uncompressedSize) invalidState();
            const QByteArrayView block(output.constData(), count);
            crc = crcOf(crc, block);
            sink(block);
        }
        if (status == RawInflater::Status::streamEnd) {
            if (inflater.availableInput() != 0 || due != 0) invalidState();
            break;
        }
        // A full output buffer may leave output inside the inflater even when all input has been
        // taken, so ask again before deciding that the stream stopped short.
        if (count == output.size()) {
            token.throwIfCancelled();  // one block of input can expand a thousandfold
            continue;
        }
        if (inflater.availableInput() != 0) invalidState();  // neither input taken nor output room used: stuck
        if (due == 0) invalidState();                        // compressed bytes exhausted before the stream end
    }
    if (produced != uncompressedSize) invalidState();
    return crc;
}

void ZipEntryDataReader::stream(const ZIPArchiveEntry& entry, ArchiveInput& archive, qsizetype readChunk,
                                qsizetype outputChunk, const Sink& sink) {
    // Data that decrypted but does not decode to what the entry declares (method, size, CRC, deflate
    // stream) is damage of this entry: named, so that it never reads as a wrong password.
    try {
        streamUnnamed(entry, archive, readChunk, outputChunk, sink);
    } catch (const ArchiveError& error) {
        if (error.code() == ArchiveError::cancelled || failedItemPath(error)) throw;
        throwAboutItem(error, entry.path);
    } catch (const ZIPArchiveReaderError& error) {
        if (failedItemPath(error)) throw;
        throwAboutItem(error, entry.path);
    }
}

void ZipEntryDataReader::streamUnnamed(const ZIPArchiveEntry& entry, ArchiveInput& archive, qsizetype readChunk,
                                       qsizetype outputChunk, const Sink& sink) {
    const uint64_t dataOffset = entry.dataOffset(archive);
    using zipformat::kMethodDeflate;
    using zipformat::kMethodStored;
    if (entry.compressionMethod != kMethodStored && entry.compressionMethod != kMethodDeflate)
        throw ArchiveError(ArchiveError::unsupportedCompression);
    if (entry.compressionMethod == kMethodStored && entry.compressedSize != entry.uncompressedSize)
        throw ArchiveError(ArchiveError::unsupportedCompression);
    // The data must lie inside the file before a byte of it is read.
    const uint64_t fileSize = archive.size();
    if (dataOffset > fileSize || entry.compressedSize > fileSize - dataOffset) invalidState();
    // The index saw only where each local header begins; a long name or extra field in this one can still
    // push its data over the next entry's.
    if (dataOffset > entry.dataLimit || entry.compressedSize > entry.dataLimit - dataOffset)
        throwAboutItem(ZIPArchiveReaderError(ZIPArchiveReaderError::overlappingEntries), entry.path);
    archive.seek(dataOffset);

    uint32_t crc = 0;
    if (entry.compressionMethod == kMethodDeflate) {
        crc = inflate(archive, entry.compressedSize, entry.uncompressedSize, readChunk, outputChunk, sink);
    } else {
        const CancellationToken token = CancellationToken::current();
        readChunk = std::clamp<qsizetype>(readChunk, 1, 1 << 30);
        QByteArray buffer(
            qsizetype(std::min<uint64_t>(uint64_t(readChunk), std::max<uint64_t>(entry.compressedSize, 1))),
            Qt::Uninitialized);
        const WipeOnExit wipeBuffer(buffer);
        uint64_t due = entry.compressedSize;
        while (due > 0) {
            token.throwIfCancelled();
            const qsizetype got =
                archive.read(buffer.data(), qsizetype(std::min<uint64_t>(due, uint64_t(buffer.size()))));
            if (got == 0) invalidState();
            due -= uint64_t(got);
            const QByteArrayView block(buffer.constData(), got);
            crc = crcOf(crc, block);
            sink(block);
        }
    }
    if (crc != entry.crc32) invalidState();
}

uint32_t ZipEntryDataReader::inflate(FileHandle& archive, uint64_t compressedSize, uint64_t uncompressedSize,
                                     qsizetype readChunk, qsizetype outputChunk, const Sink& sink) {
    FileArchiveInput input(archive);
    return inflate(input, compressedSize, uncompressedSize, readChunk, outputChunk, sink);
}

void ZipEntryDataReader::stream(const ZIPArchiveEntry& entry, FileHandle& archive, qsizetype readChunk,
                                qsizetype outputChunk, const Sink& sink) {
    FileArchiveInput input(archive);
    stream(entry, input, readChunk, outputChunk, sink);
}

}  // namespace nuvra
