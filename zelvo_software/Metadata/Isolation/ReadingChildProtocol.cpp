/*
 * Turns requests and answers into QDataStream messages and moves them over a stream socket as
 * length-prefixed frames. The stream carries no field names, so an encoder and its decoder must go
 * through the same fields in the same order and change together with kVersion. In a child, serve
 * greets the parent, then takes a frame, decodes it, calls the given function and sends its answer
 * back, one request at a time. Buffers that hold an item's bytes or pixels are sized ahead and
 * wiped after use.
 */
#include "Metadata/Isolation/ReadingChildProtocol.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QDataStream>
#include <QIODevice>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "Core/Wiping.h"
#include "FileService/Files/DescriptorPassing.h"
#include "FileService/Files/HandedOverFile.h"

namespace nuvra {

namespace {

// Set on every stream here, writing and reading: left unset, the format would follow the Qt each
// program runs with, and the two ends could disagree.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;

QDataStream& operator<<(QDataStream& out, const MetadataAuditEntry& entry) {
    out << entry.path << entry.fileKind << quint32(entry.detectedTags.size());
    for (const QString& tag : entry.detectedTags) out << tag;
    return out << entry.plannedAction;
}

QDataStream& operator>>(QDataStream& in, MetadataAuditEntry& entry) {
    quint32 count = 0;
    in >> entry.path >> entry.fileKind >> count;
    // Only a coarse bound. What stops a count larger than the data is the status test in the loop,
    // which ends it at the first tag that cannot be read; `read` then refuses the message.
    if (count > ReadingChildProtocol::kMaxFrameBytes) throw std::runtime_error("malformed answer");
    entry.detectedTags.clear();
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString tag;
        in >> tag;
        entry.detectedTags.push_back(std::move(tag));
    }
    return in >> entry.plannedAction;
}

// `expected` is a reservation, not a limit: a longer message still comes out right, but its buffer
// is moved as it grows.
template <typename Write>
QByteArray written(qsizetype expected, Write&& write) {
    QByteArray message;
    message.reserve(expected);
    QDataStream out(&message, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    write(out);
    return message;
}

template <typename T, typename Read>
T read(const QByteArray& message, Read&& readInto) {
    QDataStream in(message);
    in.setVersion(kStreamVersion);
    T value;
    readInto(in, value);
    // Bytes left over are refused as well as missing ones, so a message with fields this build
    // does not know is not taken for a shorter one.
    if (in.status() != QDataStream::Ok || !in.atEnd()) throw std::runtime_error("malformed message");
    return value;
}

// A byte array as QDataStream writes it, read in one piece into a buffer of its size: the stream's own reading
// grows its buffer in steps, and lets each outgrown copy of an item's pixels go unwiped.
QByteArray wholeBytes(QDataStream& in) {
    quint32 size = 0;
    in >> size;
    if (in.status() != QDataStream::Ok) throw std::runtime_error("malformed message");
    if (size == 0xFFFFFFFFu) return {};  // a null array
    // Checked before anything is allocated: a size of 16 MiB announced with 100 bytes left throws
    // here instead of reserving the 16 MiB.
    if (qint64(size) > in.device()->bytesAvailable()) throw std::runtime_error("malformed message");
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (in.readRawData(bytes.data(), qsizetype(size)) != qsizetype(size)) {
        wipeInPlace(bytes);
        throw std::runtime_error("malformed message");
    }
    return bytes;
}

// A stream socket may give fewer bytes than asked, so this goes on until `size` are in. The end of
// the stream and an error both give false; a size of 0 succeeds without reading. `descriptor` goes
// along with every piece, so one that rides with the header is kept while the message follows.
bool readWhole(int fd, char* data, std::size_t size, UniqueFd& descriptor) {
    while (size > 0) {
        iovec part{data, size};
        const ssize_t got = descriptor_passing::receive(fd, &part, 1, descriptor);
        if (got <= 0) return false;
        data += got;
        size -= std::size_t(got);
    }
    return true;
}

}  // namespace

QByteArray ReadingChildProtocol::greeting(const QByteArray& program, const ChildFence& fence) {
    return written(64 + program.size(), [&](QDataStream& out) {
        out << program << kVersion << fence.filtered << qint32(fence.landlockAbi);
    });
}

std::optional<ChildFence> ReadingChildProtocol::readGreeting(const QByteArray& message, const QByteArray& program) {
    QDataStream in(message);
    in.setVersion(kStreamVersion);
    QByteArray name;
    quint32 version = 0;
    in >> name >> version;
    // Name and version are judged before the rest is read, because a child of another version may
    // lay out what follows differently.
    if (in.status() != QDataStream::Ok || name != program || version != kVersion) return std::nullopt;
    ChildFence fence;
    qint32 abi = 0;
    in >> fence.filtered >> abi;
    if (in.status() != QDataStream::Ok || !in.atEnd() || abi < 0) return std::nullopt;
    fence.landlockAbi = abi;
    return fence;
}

QByteArray ReadingChildProtocol::encode(const ChildRequest& request) {
    // Room for the whole message at once: a buffer that grows leaves the item's bytes behind in the one it
    // outgrew.
    const qsizetype texts =
        request.filePath.size() + request.entryPath.size() + request.outputPath.size() + request.extension.size();
    // A QString is written as UTF-16, hence two bytes for each unit of `texts`. The 64 covers the
    // rest: 2 bytes for kind and mode, 20 for five length prefixes and 16 for four 32-bit numbers,
    // 38 in all.
    return written(request.content.size() + 2 * texts + 64, [&](QDataStream& out) {
        out << quint8(request.kind) << quint8(request.mode) << request.filePath << request.entryPath
            << request.outputPath << request.content << request.extension << request.page << request.boundWidth
            << request.boundHeight << request.inputError;
    });
}

QByteArray ReadingChildProtocol::encode(const ChildAnswer& answer) {
    return written(answer.pixels.size() + 1024, [&](QDataStream& out) {
        // Whether an entry follows is written ahead of it, so that decodeAnswer knows whether to
        // read one.
        out << quint8(answer.outcome) << answer.flag << answer.entry.has_value();
        if (answer.entry) out << *answer.entry;
        out << qint32(answer.errorCode) << answer.errorDomain << answer.errorText << answer.pixels << answer.width
            << answer.height << answer.pageCount << answer.contentDigest;
    });
}

ChildRequest ReadingChildProtocol::decodeRequest(const QByteArray& message) {
    return read<ChildRequest>(message, [](QDataStream& in, ChildRequest& request) {
        quint8 kind = 0;
        quint8 mode = 0;
        in >> kind >> mode >> request.filePath >> request.entryPath >> request.outputPath;
        request.content = wholeBytes(in);  // a gallery's item: no outgrown copy of it is left behind
        in >> request.extension >> request.page >> request.boundWidth >> request.boundHeight >> request.inputError;
        // Tested before the casts, so that no value past these enumerators reaches a switch:
        // checkPicture is 5, so a kind of 6 throws. A kind added after checkPicture is refused
        // until this bound moves with it.
        if (kind > quint8(ChildRequestKind::checkPicture) || mode > quint8(MetadataProtectionMode::aggressive))
            throw std::runtime_error("malformed request");
        request.kind = ChildRequestKind(kind);
        request.mode = MetadataProtectionMode(mode);
    });
}

ChildAnswer ReadingChildProtocol::decodeAnswer(const QByteArray& message) {
    // Held apart until the whole answer reads well: an answer found malformed after them wipes them.
    QByteArray pixels;
    const WipeOnExit wipeUntaken(pixels);
    ChildAnswer decoded = read<ChildAnswer>(message, [&pixels](QDataStream& in, ChildAnswer& answer) {
        quint8 outcome = 0;
        bool hasEntry = false;
        in >> outcome >> answer.flag >> hasEntry;
        if (outcome > quint8(ChildOutcome::failed)) throw std::runtime_error("malformed answer");
        answer.outcome = ChildOutcome(outcome);
        if (hasEntry) {
            MetadataAuditEntry entry;
            in >> entry;
            answer.entry = std::move(entry);
        }
        qint32 code = 0;
        in >> code >> answer.errorDomain >> answer.errorText;
        pixels = wholeBytes(in);
        in >> answer.width >> answer.height >> answer.pageCount >> answer.contentDigest;
        answer.errorCode = code;
    });
    // The exchange leaves `pixels` empty, so the wipe at the end of the scope finds nothing and
    // the caller's pixels stay whole.
    decoded.pixels = std::exchange(pixels, QByteArray());
    return decoded;
}

bool ReadingChildProtocol::sendFrame(int fd, const QByteArray& message, int descriptor,
                                     const std::function<bool()>& awaitWritable) {
    char header[4];
    const quint32 length = quint32(message.size());
    // Highest byte first, whatever the machine's own order: a length of 300 goes out as 00 00 01
    // 2C, which frameLength puts together again.
    for (int i = 0; i < 4; ++i) header[i] = char((length >> (24 - 8 * i)) & 0xFF);
    // The header and the message as they are: no copy of a request's bytes is made to send them.
    iovec parts[2] = {{header, sizeof header}, {const_cast<char*>(message.constData()), std::size_t(message.size())}};
    std::size_t first = 0;
    const int flags = MSG_NOSIGNAL | (awaitWritable ? MSG_DONTWAIT : 0);
    while (first < 2) {
        descriptor_passing::DescriptorRoom room;
        msghdr sending{};
        sending.msg_iov = parts + first;
        sending.msg_iovlen = 2 - first;
        // With the first bytes only: the receiver takes it with them.
        descriptor_passing::attach(sending, room, descriptor);
        const ssize_t sent = ::sendmsg(fd, &sending, flags);
        // An interrupted call has sent nothing, so the same parts go again, with the descriptor
        // still attached.
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && awaitWritable) {
            if (!awaitWritable()) return false;
            continue;
        }
        if (sent <= 0) return false;
        // Some bytes have gone, and the descriptor with them; without this, a send in several
        // pieces would attach another copy to each.
        descriptor = -1;
        // Steps past what was taken, which may end inside either part. With a 10-byte message and
        // 6 bytes sent, the header's 4 are used up, `first` becomes 1 and the message starts 2
        // bytes further on, 8 left. An empty message is passed over by the loop below.
        for (std::size_t left = std::size_t(sent); left > 0 && first < 2;) {
            const std::size_t taken = std::min(left, parts[first].iov_len);
            parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + taken;
            parts[first].iov_len -= taken;
            left -= taken;
            if (parts[first].iov_len == 0) ++first;
        }
        while (first < 2 && parts[first].iov_len == 0) ++first;
    }
    return true;
}

std::optional<quint32> ReadingChildProtocol::frameLength(const QByteArray& header) {
    if (header.size() < 4) return std::nullopt;
    quint32 length = 0;
    // The cast to quint8 matters where char is signed: a byte of 0x80 would otherwise widen to
    // 0xFFFFFF80 and overwrite the higher bytes.
    for (int i = 0; i < 4; ++i) length = (length << 8) | quint8(header[i]);
    if (length > kMaxFrameBytes) return std::nullopt;
    return length;
}

// The length is checked before the message's buffer is made, so a header announcing more than
// kMaxFrameBytes costs no memory. The caller's `descriptor` is set only once the whole message is
// in; on an earlier return `received` closes what came.
std::optional<QByteArray> ReadingChildProtocol::receiveFrame(int fd, UniqueFd* descriptor) {
    UniqueFd received;
    QByteArray header(4, '\0');
    if (!readWhole(fd, header.data(), 4, received)) return std::nullopt;
    const std::optional<quint32> length = frameLength(header);
    if (!length) return std::nullopt;
    QByteArray message(qsizetype(*length), '\0');
    if (!readWhole(fd, message.data(), *length, received)) return std::nullopt;
    if (descriptor != nullptr) *descriptor = std::move(received);
    return message;
}

void ReadingChildProtocol::serve(int input, int output, const QByteArray& program, const ChildFence& fence,
                                 const std::function<ChildAnswer(const ChildRequest&)>& answer) {
    // Ready, its libraries loaded: which program it is, which protocol it speaks, and what of its fence held.
    if (!ReadingChildProtocol::sendFrame(output, ReadingChildProtocol::greeting(program, fence))) return;
    for (;;) {
        UniqueFd descriptor;
        std::optional<QByteArray> message = ReadingChildProtocol::receiveFrame(input, &descriptor);
        if (!message) return;
        ChildRequest request;
        try {
            request = ReadingChildProtocol::decodeRequest(*message);
        } catch (const std::exception&) {
            return;
        }
        // The request holds its own copy of the content by now, so the frame can go before the
        // work starts.
        wipeInPlace(*message);
        ChildAnswer answered;
        {
            // This scope ends the hand-over before the answer is encoded and sent. Only decoding
            // is guarded above: an exception from `answer` leaves the loop, so it must report
            // failures as a ChildAnswer.
            const HandedOverFile handed(request.filePath, std::move(descriptor), request.inputError);
            answered = answer(request);
        }
        QByteArray frame = ReadingChildProtocol::encode(answered);
        const bool sent = ReadingChildProtocol::sendFrame(output, frame);
        // A gallery's item came as bytes and went back drawn: nothing of either stays in the child's memory
        // for the next request.
        wipeInPlace(frame);
        wipeInPlace(answered.pixels);
        wipeInPlace(request.content);
        // Tested after the wipes, so that a failed send leaves nothing behind either.
        if (!sent) return;
    }
}

}  // namespace nuvra
