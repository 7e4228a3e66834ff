// Fuzzes the header search over what a user may open as a vault: a carrier of fuzz-chosen length (also
// one that ends near the first search window's end), decoy magics, an optional well-formed header with
// fuzz-chosen lengths, and a random tail. The search must agree with a plain scan of every magic.
//
// Input: flags u8 | carrier fill u8 | carrier length u16 | hint length u8 | compression u8 | main data
// length u16 | catalog length u16 | tail. Flags: 1 = carrier near the window's end, 2 = a header after
// the carrier, 4 = decoy magics in the carrier.

#include <QtEndian>
#include <cstdlib>
#include <cstring>

#include "Models/ArchiveError.h"
#include "Vault/Crypto/CryptoService.h"
#include "Vault/Container/HeaderLocator.h"

using namespace nuvra;

namespace {

constexpr qsizetype kFixedLength = 10;

// The rule written plainly: the first magic whose header parses from at most 73,728 bytes and whose
// container ends within the file.
std::optional<qsizetype> firstQualifyingMagic(QByteArrayView file) {
    const QByteArrayView magic(CryptoService::magicHeader.data(), 4);
    for (qsizetype h = file.indexOf(magic); h >= 0; h = file.indexOf(magic, h + 1)) {
        try {
            const auto header = CryptoService::parseHeader(
                file.sliced(h, std::min<qsizetype>(HeaderLocator::candidateLength, file.size() - h)));
            const unsigned __int128 end = (unsigned __int128)h + quint64(header.headerLength) + header.mainDataLength +
                                          header.previewCatalogLength + CryptoService::macLength;
            if (end <= (unsigned __int128)file.size()) return h;
        } catch (const ArchiveError&) {
        }
    }
    return std::nullopt;
}

QByteArray makeFile(QByteArrayView input) {
    const auto flags = quint8(input[0]);
    const char fill = input[1];
    qsizetype carrierLength = qFromLittleEndian<quint16>(input.data() + 2);
    if (flags & 1) carrierLength += HeaderLocator::windowLength - HeaderLocator::windowOverlap - 40'000;
    QByteArray file(carrierLength, fill);
    if (flags & 4)
        for (qsizetype at = 0; at + 4 <= carrierLength; at += 4'099) file.replace(at, 4, "NVAR");
    if (flags & 2) {
        CryptoService::HeaderFields fields;
        fields.salt = QByteArray(32, 's');
        fields.parameters = Argon2idParameters{32'768, 2, 1};
        fields.compression = CryptoService::compressionFromByte(quint8(input[5]) % 3 + 1).value();
        const qsizetype hintLength = quint8(input[4]);
        if (hintLength > 0) fields.hint = QString(hintLength, QLatin1Char('h'));
        fields.mainDataLength = qFromLittleEndian<quint16>(input.data() + 6);
        fields.previewCatalogLength = qFromLittleEndian<quint16>(input.data() + 8);
        QByteArray header = CryptoService::makeHeader(fields);
        header.replace(59, CryptoService::hiddenDescriptorLength, QByteArray(CryptoService::hiddenDescriptorLength, 0));
        file.append(header);
    }
    file.append(input.sliced(kFixedLength));
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (input.size() < kFixedLength) return 0;
    const QByteArray file = makeFile(input);
    const auto source = [&file](quint64 offset, char* into, qint64 count) -> qint64 {
        if (offset >= quint64(file.size())) return 0;
        const qint64 n = std::min<qint64>(count, file.size() - qint64(offset));
        std::memcpy(into, file.constData() + offset, size_t(n));
        return n;
    };
    const std::optional<qsizetype> expected = firstQualifyingMagic(file);
    try {
        const LocatedHeader located = HeaderLocator::locate(source, quint64(file.size()));
        if (!expected || located.offset != *expected) std::abort();
        if (located.headerData != QByteArrayView(file).sliced(located.offset, located.parsed.headerLength))
            std::abort();
    } catch (const ArchiveError& error) {
        if (expected || error.code() != ArchiveError::invalidFormat) std::abort();
    }
    return 0;
}
