#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

namespace nuvra {

class ArchiveError;

// Receives one piece of content; the view is valid only during the call. May throw, which stops
// the streaming and passes the failure on.
using ZipChunkBody = std::function<void(QByteArrayView)>;

// Positioned reads of one entry's content, safe from several threads at once.
class ZipEntryBlockReader {
public:
    virtual ~ZipEntryBlockReader() = default;
    // Reads up to `count` bytes at `offset`; fewer only where the content ends. May throw.
    virtual qsizetype readAt(quint64 offset, char* buffer, qsizetype count) const = 0;
    // Called once every block has been read: throws when the content may have changed under the reads.
    virtual void requireUnchanged() const {}
};

// The content of one ZIP entry as the writer asks for it.
class ZipEntryProvider {
public:
    virtual ~ZipEntryProvider() = default;

    // The number of bytes the provider declares; the writer records it as the uncompressed size.
    virtual quint64 size() const = 0;
    virtual QDateTime createdAt() const = 0;
    virtual QDateTime modifiedAt() const = 0;

    // Hands the content, in order, in pieces of at most `chunkSize` bytes. Throws when the content changed
    // while it was read.
    virtual void stream(qsizetype chunkSize, const ZipChunkBody& body) const = 0;

    // A reader of the content at any offset, which lets a large entry's blocks be read and compressed on
    // several threads; null when the content can only be streamed. Opening checks what stream() checks.
    virtual std::shared_ptr<const ZipEntryBlockReader> openBlockReader() const { return nullptr; }

    // The file the content is read from, so that a failure about it can name it; empty for content that
    // is not read from a file.
    virtual QString sourcePath() const { return {}; }

    // In a handler of `error`, raised while this content was read: throws it about sourcePath() when it says
    // the content is not the size declared (a file that grew or shrank while it was read) and names no item
    // yet; else throws it again as it is.
    [[noreturn]] void rethrowNamingSource(const ArchiveError& error) const;
};

}  // namespace nuvra
