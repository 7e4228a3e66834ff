#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <functional>

namespace nuvra {

// Receives one piece of content; the view is valid only during the call. May throw, which stops
// the streaming and passes the failure on.
using ZipChunkBody = std::function<void(QByteArrayView)>;

// The content of one ZIP entry as the writer asks for it.
class ZipEntryProvider {
public:
    virtual ~ZipEntryProvider() = default;

    // The number of bytes the provider declares; the writer records it as the uncompressed size.
    virtual quint64 size() const = 0;
    virtual QDateTime createdAt() const = 0;
    virtual QDateTime modifiedAt() const = 0;

    // Hands the content, in order, in pieces of at most `chunkSize` bytes.
    virtual void stream(qsizetype chunkSize, const ZipChunkBody& body) const = 0;
};

}  // namespace nuvra
