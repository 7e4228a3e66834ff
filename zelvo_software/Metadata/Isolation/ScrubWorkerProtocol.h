#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "Models/MetadataAuditEntry.h"
#include "Models/SettingsEnums.h"

namespace nuvra {

// What a parent asks of a child that reads files from outside: one file a request.
enum class ScrubRequestKind : quint8 { auditEntry, carriesMetadata, sanitize };

struct ScrubRequest {
    ScrubRequestKind kind = ScrubRequestKind::auditEntry;
    MetadataProtectionMode mode = MetadataProtectionMode::standard;
    QString filePath;
    QString entryPath;   // auditEntry: the file's path as the report shows it
    QString outputPath;  // sanitize: where the child writes its clean copy
};

// How the child ended a request: its answer, or the error the scrub threw.
enum class ScrubOutcome : quint8 { answered, archiveError, systemError, failed };

struct ScrubAnswer {
    ScrubOutcome outcome = ScrubOutcome::answered;
    bool flag = false;                        // carriesMetadata, sanitize
    std::optional<MetadataAuditEntry> entry;  // auditEntry, its texts the string table's keys
    int errorCode = 0;                        // archiveError, systemError
    QString errorDomain;                      // systemError
    QString errorText;                        // systemError
};

// Frames on a stream socket: a 4-byte big-endian length, then the message. Sends never raise SIGPIPE. A
// child greets its parent with the protocol's name and version once it is ready, then answers each request
// in turn. A child of another build (an upgrade under a running application) greets with another version,
// or with nothing a parent of this build reads as a greeting, and is not asked anything.
struct ScrubWorkerProtocol {
    static constexpr quint32 kMaxFrameBytes = 1u << 20;
    // Raised whenever a request or an answer changes shape.
    static constexpr quint32 kVersion = 2;

    static QByteArray greeting();
    // Whether `message` is the greeting of a child of this build.
    static bool isOurGreeting(const QByteArray& message);

    static QByteArray encode(const ScrubRequest& request);
    static QByteArray encode(const ScrubAnswer& answer);
    // Throws std::runtime_error on a malformed message.
    static ScrubRequest decodeRequest(const QByteArray& message);
    static ScrubAnswer decodeAnswer(const QByteArray& message);

    // Sends a framed message whole; false when the peer is gone.
    static bool sendFrame(int fd, const QByteArray& message);
    // Reads one framed message, waiting as long as it takes; nothing at the end of the stream or on an error.
    static std::optional<QByteArray> receiveFrame(int fd);
    // The length a frame's first four bytes announce; nothing past kMaxFrameBytes.
    static std::optional<quint32> frameLength(const QByteArray& header);
};

}  // namespace nuvra
