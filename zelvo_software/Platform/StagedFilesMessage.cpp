#include "Platform/StagedFilesMessage.h"

#include <QtEndian>

namespace nuvra::StagedFilesMessage {

namespace {

constexpr char kMagic[4] = {'N', 'V', 'S', 'T'};
constexpr char kVersion = 1;
constexpr qsizetype kHeaderSize = sizeof kMagic + 1 + 4;

void appendNumber(QByteArray& bytes, quint32 number) {
    char buffer[4];
    qToBigEndian(number, buffer);
    bytes.append(buffer, 4);
}

}  // namespace

QByteArray encode(const QStringList& paths) {
    QByteArray bytes(kMagic, sizeof kMagic);
    bytes.append(kVersion);
    appendNumber(bytes, quint32(paths.size()));
    for (const QString& path : paths) {
        const QByteArray utf8 = path.toUtf8();
        appendNumber(bytes, quint32(utf8.size()));
        bytes.append(utf8);
    }
    return bytes;
}

Decoded decode(const QByteArray& bytes) {
    if (bytes.size() > maximumMessageBytes) return {Status::invalid, {}};
    const qsizetype known = std::min<qsizetype>(bytes.size(), kHeaderSize);
    if (bytes.left(std::min<qsizetype>(known, sizeof kMagic)) != QByteArray(kMagic, sizeof kMagic).left(known) ||
        (known > qsizetype(sizeof kMagic) && bytes[sizeof kMagic] != kVersion))
        return {Status::invalid, {}};
    if (bytes.size() < kHeaderSize) return {};

    const quint32 count = qFromBigEndian<quint32>(bytes.constData() + sizeof kMagic + 1);
    if (count > maximumCount) return {Status::invalid, {}};
    Decoded decoded;
    qsizetype offset = kHeaderSize;
    for (quint32 i = 0; i < count; ++i) {
        if (bytes.size() - offset < 4) return {};
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + offset);
        if (length == 0 || length > maximumPathBytes) return {Status::invalid, {}};
        offset += 4;
        if (bytes.size() - offset < qsizetype(length)) return {};
        const QByteArray utf8 = bytes.mid(offset, length);
        offset += length;
        const QString path = QString::fromUtf8(utf8);
        if (!utf8.startsWith('/') || utf8.contains('\0') || path.toUtf8() != utf8) return {Status::invalid, {}};
        decoded.paths.append(path);
    }
    if (offset != bytes.size()) return {Status::invalid, {}};
    decoded.status = Status::complete;
    return decoded;
}

}  // namespace nuvra::StagedFilesMessage
