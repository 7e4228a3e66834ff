/*
 * Translates between header bytes and fields, and measures a hidden container against the file
 * around it. parse and make walk the same field order, so a change to one needs the same change in
 * the other. The numeric fields have fixed widths and the descriptor slot a fixed size, so only
 * the hint changes an encrypted header's length. That lets a placeholder be replaced by a final
 * header with the same hint.
 */
#include "Vault/Container/HeaderCodec.h"

#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>

#include "Models/ArchiveError.h"
#include "Vault/Container/ContainerFormat.h"
#include "Vault/Container/HiddenDescriptor.h"

namespace nuvra {

namespace {

QByteArrayView asView(std::string_view text) { return {text.data(), static_cast<qsizetype>(text.size())}; }

// Reads header fields front to back; any read past the end is invalidHeader.
class HeaderCursor {
public:
    explicit HeaderCursor(QByteArrayView bytes) : m_bytes(bytes) {}

    QByteArrayView take(qsizetype count) {
        // Comparing with the bytes left, instead of adding count to the position, cannot overflow.
        if (count < 0 || count > m_bytes.size() - m_position) throw ArchiveError(ArchiveError::invalidHeader);
        const QByteArrayView field = m_bytes.sliced(m_position, count);
        m_position += count;
        return field;
    }
    quint16 u16() { return qFromLittleEndian<quint16>(take(2).data()); }
    quint32 u32() { return qFromLittleEndian<quint32>(take(4).data()); }
    quint64 u64() { return qFromLittleEndian<quint64>(take(8).data()); }
    qsizetype position() const noexcept { return m_position; }

private:
    QByteArrayView m_bytes;
    qsizetype m_position = 0;
};

// The argument's type decides how many bytes are stored, so changing a field's type changes the
// layout.
template <typename T>
void appendLittleEndian(QByteArray& out, T value) {
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

}  // namespace

HeaderCodec::ParsedHeader HeaderCodec::parse(QByteArrayView bytes) {
    using namespace ContainerFormat;
    // The size test must come first: it keeps the magic comparison and the reads of bytes 4 to 6
    // inside the view.
    if (bytes.size() < unencryptedHeaderLength || bytes.first(magicHeader.size()) != asView(magicHeader))
        throw ArchiveError(ArchiveError::invalidHeader);
    const auto version = static_cast<quint8>(bytes[4]);
    const auto flags = static_cast<quint8>(bytes[5]);
    const std::optional<CompressionLevel> compression = compressionFromByte(static_cast<quint8>(bytes[6]));
    // Tested before the version, so a header that fails both reports unsupportedCompression.
    if (!compression) throw ArchiveError(ArchiveError::unsupportedCompression);
    if (!isSupportedFormatVersion(version)) throw ArchiveError(ArchiveError::unsupportedArchiveFormatVersion);

    ParsedHeader header;
    header.formatVersion = version;
    header.compression = *compression;
    header.isEncrypted = (flags & encryptedFlag) != 0;
    if (!header.isEncrypted) {
        header.headerLength = unencryptedHeaderLength;
        header.argon2idParameters = defaultArgon2idParameters;
        return header;
    }

    HeaderCursor cursor(bytes);
    cursor.take(unencryptedHeaderLength);
    header.salt = cursor.take(saltLength).toByteArray();
    header.argon2idParameters.memoryKiB = cursor.u32();
    header.argon2idParameters.iterations = cursor.u32();
    header.argon2idParameters.parallelism = cursor.u32();
    // These numbers come from the file, so they are checked before a caller can derive a key with
    // them.
    if (!header.argon2idParameters.isValid()) throw ArchiveError(ArchiveError::invalidHeader);
    header.mainDataLength = cursor.u64();
    header.hiddenDescriptorBlob = cursor.take(hiddenDescriptorLength).toByteArray();
    const quint16 hintLength = cursor.u16();
    if (hintLength > 0) {
        const QByteArrayView hintBytes = cursor.take(hintLength);
        // A leading byte-order mark is part of the hint, as written.
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        QString hint = decoder.decode(hintBytes);
        // Stateless decoding also reports a multi-byte character cut off at the end of the hint,
        // so malformed UTF-8 rejects the whole header.
        if (decoder.hasError()) throw ArchiveError(ArchiveError::invalidHeader);
        header.hint = std::move(hint);
    }
    header.previewCatalogLength = cursor.u32();
    // The fields add up to 7 + 32 + 12 + 8 + 84 + 2 + hint + 4; a 5-byte hint gives 154.
    header.headerLength = cursor.position();
    return header;
}

QByteArray HeaderCodec::encodedHint(const std::optional<QString>& hint) {
    // An absent hint and an empty one both become zero bytes, and parse returns both as absent.
    QByteArray bytes = hint ? hint->toUtf8() : QByteArray();
    // The limit counts encoded bytes, not characters: 1,025 two-byte characters make 2,050 bytes
    // and are refused.
    if (bytes.size() > ContainerFormat::maximumHintLength) throw ArchiveError(ArchiveError::invalidHeader);
    return bytes;
}

QByteArray HeaderCodec::make(const Fields& fields) {
    using namespace ContainerFormat;
    QByteArray header;
    header.reserve(encryptedHeaderBaseLength + maximumHintLength);
    header.append(asView(magicHeader));
    header.append(static_cast<char>(formatVersion));
    header.append(static_cast<char>(fields.isEncrypted ? encryptedFlag : 0));
    header.append(static_cast<char>(compressionByte(fields.compression)));
    if (!fields.isEncrypted) return header;

    // The header stores no salt length, so a salt of another size would shift every field after
    // it.
    if (!fields.salt || fields.salt->size() != saltLength) throw ArchiveError(ArchiveError::invalidHeader);
    const Argon2idParameters parameters = fields.parameters.value_or(defaultArgon2idParameters);
    if (!parameters.isValid()) throw ArchiveError(ArchiveError::invalidHeader);
    const QByteArray hint = encodedHint(fields.hint);

    header.append(*fields.salt);
    appendLittleEndian(header, parameters.memoryKiB);
    appendLittleEndian(header, parameters.iterations);
    appendLittleEndian(header, parameters.parallelism);
    appendLittleEndian(header, fields.mainDataLength);
    // Either branch fills the 84-byte slot (8 + 8 + 8 + 32 bytes of content plus 28 of box
    // overhead), so the header's length does not reveal whether a hidden container exists.
    const bool sealed = !fields.hiddenDescriptorKey.isEmpty() && fields.hiddenLength != 0;
    header.append(sealed
                      ? HiddenDescriptor::seal(fields.hiddenDescriptorKey, {fields.hiddenOffset, fields.hiddenLength})
                      : HiddenDescriptor::random());
    // The cast gives the two-byte field that parse reads; encodedHint has already kept the size
    // within its range.
    appendLittleEndian(header, static_cast<quint16>(hint.size()));
    header.append(hint);
    appendLittleEndian(header, fields.previewCatalogLength);
    return header;
}

quint64 HeaderCodec::fixedOverhead(const ParsedHeader& header) {
    if (header.headerLength < 0) throw ArchiveError(ArchiveError::invalidHeader);
    return static_cast<quint64>(header.headerLength) + header.previewCatalogLength + ContainerFormat::macLength;
}

HeaderCodec::HiddenLayout HeaderCodec::validateHiddenLayout(quint64 start, quint64 declaredLength,
                                                            const ParsedHeader& header, quint64 fileSize) {
    // Ruling out a start at or beyond the end keeps the subtraction below from wrapping.
    if (declaredLength == 0 || fileSize <= start) throw ArchiveError(ArchiveError::invalidArchiveState);
    const quint64 available = fileSize - start;
    HiddenLayout layout;
    // With start 1,000, a declared length of 5,000 and a file of 4,000 bytes, 3,000 are available:
    // containerLength is 3,000 and missingBytes 2,000.
    layout.containerLength = std::min(declaredLength, available);
    layout.missingBytes = declaredLength >= available ? declaredLength - available : 0;
    const quint64 overhead = fixedOverhead(header);
    // Must precede the unsigned subtraction, which would wrap to a huge payload length.
    if (layout.containerLength < overhead) throw ArchiveError(ArchiveError::invalidArchiveState);
    layout.payloadLength = layout.containerLength - overhead;

    // A zero length is accepted without comparison, and otherwise it must match the payload. A
    // larger one passes only when the file is cut short: in the case above, an overhead of 1,218
    // leaves 1,782 payload bytes, while the header may still state 3,782. A smaller non-zero
    // length is refused.
    const bool accepted = header.mainDataLength == 0 || header.mainDataLength == layout.payloadLength ||
                          (header.mainDataLength > layout.payloadLength && declaredLength > available);
    if (!accepted) throw ArchiveError(ArchiveError::invalidArchiveState);
    return layout;
}

}  // namespace nuvra
