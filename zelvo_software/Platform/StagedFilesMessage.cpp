/*
 * Turns a list of paths into one length-prefixed byte message and back. The reader is stateless:
 * decode starts from the first byte on each call, so the caller keeps the bytes and calls again
 * with more while the status is incomplete.
 */
#include "Platform/StagedFilesMessage.h"

#include <QtEndian>

namespace nuvra::StagedFilesMessage {

namespace {

constexpr char kMagic[4] = {'N', 'V', 'S', 'T'};
constexpr char kFirstVersion = 1;  // no hand-over byte: open
constexpr char kVersion = 2;

Decoded invalidMessage() {
    Decoded decoded;
    decoded.status = Status::invalid;
    return decoded;
}

bool isHandOver(char byte) { return byte == char(HandOver::open) || byte == char(HandOver::stage); }

void appendNumber(QByteArray& bytes, quint32 number) {
    char buffer[4];
    qToBigEndian(number, buffer);
    bytes.append(buffer, 4);
}

}  // namespace

// One path "/a" takes 16 bytes: 4 magic, 1 version, 1 hand-over, 4 count, 4 length and 2 for the
// path. An empty list takes 10.
QByteArray encode(const QStringList& paths, HandOver handOver) {
    QByteArray bytes(kMagic, sizeof kMagic);
    bytes.append(kVersion);
    bytes.append(char(handOver));
    appendNumber(bytes, quint32(paths.size()));
    for (const QString& path : paths) {
        const QByteArray utf8 = path.toUtf8();
        appendNumber(bytes, quint32(utf8.size()));
        bytes.append(utf8);
    }
    return bytes;
}

Decoded decode(const QByteArray& bytes) {
    // This bound can bite before the count does: paths of 4096 bytes take 4100 each, so 255 fit in
    // 1 MiB and 256 do not.
    if (bytes.size() > maximumMessageBytes) return invalidMessage();
    constexpr qsizetype versionAt = sizeof kMagic;
    // Compares only as much of the magic as has arrived: "NV" is incomplete, "NX" is invalid at
    // once.
    const qsizetype magicKnown = std::min<qsizetype>(bytes.size(), sizeof kMagic);
    if (bytes.left(magicKnown) != QByteArray(kMagic, magicKnown)) return invalidMessage();
    if (bytes.size() <= versionAt) return {};
    const char version = bytes[versionAt];
    if (version != kFirstVersion && version != kVersion) return invalidMessage();
    // Keeps the default hand-over, open, for a first-version message.
    Decoded decoded;
    qsizetype offset = versionAt + 1;
    if (version == kVersion) {
        if (bytes.size() <= offset) return {};
        if (!isHandOver(bytes[offset])) return invalidMessage();
        decoded.handOver = HandOver(bytes[offset]);
        ++offset;
    }
    if (bytes.size() - offset < 4) return {};
    const quint32 count = qFromBigEndian<quint32>(bytes.constData() + offset);
    if (count > maximumCount) return invalidMessage();
    offset += 4;
    for (quint32 i = 0; i < count; ++i) {
        if (bytes.size() - offset < 4) return {};
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + offset);
        if (length == 0 || length > maximumPathBytes) return invalidMessage();
        offset += 4;
        // Checked before mid, which would quietly return a shorter path.
        if (bytes.size() - offset < qsizetype(length)) return {};
        const QByteArray utf8 = bytes.mid(offset, length);
        offset += length;
        const QString path = QString::fromUtf8(utf8);
        // fromUtf8 replaces malformed sequences, so encoding the result again shows whether the
        // bytes were valid UTF-8.
        if (!utf8.startsWith('/') || utf8.contains('\0') || path.toUtf8() != utf8) return invalidMessage();
        decoded.paths.append(path);
    }
    if (offset != bytes.size()) return invalidMessage();
    decoded.status = Status::complete;
    return decoded;
}

}  // namespace nuvra::StagedFilesMessage
