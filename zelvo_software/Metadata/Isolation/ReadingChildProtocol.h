#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

#include "FileService/Files/UniqueFd.h"
#include "FileService/Processes/ChildFence.h"
#include "Models/MetadataAuditEntry.h"
#include "Models/SettingsEnums.h"

namespace nuvra {

// What a parent asks of a child that reads files from outside: one file a request, `filePath`, which the
// child may not open by name: its parent opens it and hands the descriptor over with the request (the child
// reads it as that name through HandedOverFile). The gallery's child
// draws a PDF document's page at a width, or a picture within a size, from the bytes the request carries
// (or, with none, from `filePath`), and answers its pixels.
// checkPicture: whether the JPEG or PNG at `filePath` decodes whole (a vault's carrier picture); the answer's
// flag says it does, its width and height are the header's.
enum class ChildRequestKind : quint8 { auditEntry, carriesMetadata, sanitize, renderPage, decodePicture, checkPicture };

struct ChildRequest {
    ChildRequestKind kind = ChildRequestKind::auditEntry;
    MetadataProtectionMode mode = MetadataProtectionMode::standard;
    // Each kind sets what it needs; the rest stays empty.
    QString filePath{};
    QString entryPath{};   // auditEntry: the file's path as the report shows it
    QString outputPath{};  // sanitize: where the child writes its clean copy
    // renderPage, decodePicture: the item's bytes (no name of it on disk), its lower-cased extension, the
    // page, and the largest image wanted (a page is drawn at the bound's width, its height at most the
    // bound's; a picture is scaled down into the bound).
    QByteArray content{};
    QString extension{};
    qint32 page = 0;
    qint32 boundWidth = 0;
    qint32 boundHeight = 0;
    // Set by the parent as it sends: the errno of its open of `filePath` when it has no descriptor to hand
    // over, so the child's reader fails as it would have.
    qint32 inputError = 0;
};

// How the child ended a request: its answer, or the error the scrub threw.
enum class ChildOutcome : quint8 { answered, archiveError, systemError, failed };

struct ChildAnswer {
    ChildOutcome outcome = ChildOutcome::answered;
    bool flag = false;                        // carriesMetadata, sanitize
    // carriesMetadata without any: the file's SHA-256 as the audit read it (AuditedContent), lower-case hex.
    QString contentDigest;
    std::optional<MetadataAuditEntry> entry;  // auditEntry, its texts the string table's keys
    int errorCode = 0;                        // archiveError, systemError
    QString errorDomain;                      // systemError
    QString errorText;                        // systemError
    // renderPage, decodePicture: an image of width x height pixels, RGBA with 8 bits a sample, rows packed
    // (empty: not a document, or the picture did not decode); renderPage: the document's page count.
    QByteArray pixels;
    qint32 width = 0;
    qint32 height = 0;
    qint32 pageCount = 0;

    // An ending other than an answer, with the error it carries.
    static ChildAnswer ending(ChildOutcome outcome, int errorCode = 0, QString errorDomain = {},
                              QString errorText = {}) {
        ChildAnswer answer;
        answer.outcome = outcome;
        answer.errorCode = errorCode;
        answer.errorDomain = std::move(errorDomain);
        answer.errorText = std::move(errorText);
        return answer;
    }
};

// Frames on a stream socket: a 4-byte big-endian length, then the message, a descriptor riding with a
// request's first bytes. Sends never raise SIGPIPE. A child greets its parent with its program's name, the
// protocol's version and what of its fence held once it is ready, then answers each request in turn. A child of
// another build (an upgrade under a running application) greets with another version, or with nothing a parent
// of this build reads as a greeting, and is not asked anything; nor is another program than the one the parent
// started (a preview child where a scrub child was meant).
struct ReadingChildProtocol {
    // The longest a gallery's item (kMaxContentBytes) or its image (kMaxImagePixels) make a frame.
    static constexpr quint32 kMaxContentBytes = 16u << 20;
    static constexpr qint64 kMaxImagePixels = qint64(4096) * 4096;
    static constexpr quint32 kMaxFrameBytes = quint32(kMaxImagePixels * 4) + (1u << 20);
    // Raised whenever a request or an answer changes shape.
    static constexpr quint32 kVersion = 4;

    // `program`: the file name of the child's program, "nuvra-preview-worker" for instance.
    static QByteArray greeting(const QByteArray& program, const ChildFence& fence);
    // The fence `program` of this build greeted with; nothing when `message` is no greeting of it.
    static std::optional<ChildFence> readGreeting(const QByteArray& message, const QByteArray& program);

    static QByteArray encode(const ChildRequest& request);
    static QByteArray encode(const ChildAnswer& answer);
    // Throws std::runtime_error on a malformed message.
    static ChildRequest decodeRequest(const QByteArray& message);
    static ChildAnswer decodeAnswer(const QByteArray& message);

    // Sends a framed message whole, with `descriptor` (a copy of it) when one is given; false when the peer
    // is gone. With `awaitWritable`, no send blocks: while the peer takes nothing more it is asked to wait
    // until the socket is writable again, and false from it gives up (a deadline passed, a cancel).
    static bool sendFrame(int fd, const QByteArray& message, int descriptor = -1,
                          const std::function<bool()>& awaitWritable = {});
    // Reads one framed message, waiting as long as it takes; nothing at the end of the stream or on an error.
    // A descriptor that came with it is put in `descriptor` (closed when none is wanted, as are any more).
    static std::optional<QByteArray> receiveFrame(int fd, UniqueFd* descriptor = nullptr);
    // The length a frame's first four bytes announce; nothing past kMaxFrameBytes.
    static std::optional<quint32> frameLength(const QByteArray& header);
    // A child's loop: greets its parent as `program` with `fence`, then answers each request in turn with
    // `answer`, the file handed over with it held meanwhile, until its input ends or a request is malformed.
    // What a request carried is wiped once it is answered.
    static void serve(int input, int output, const QByteArray& program, const ChildFence& fence,
                      const std::function<ChildAnswer(const ChildRequest&)>& answer);
};

}  // namespace nuvra
