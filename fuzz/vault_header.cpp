// Fuzzes what a vault file hands the container code before any key is known to be right: the header
// parser with the hidden-layout check, the hidden descriptor's plaintext checks, and the record
// walker. Also seals fuzz-chosen pieces and checks that they open to the same bytes.

#include <QtEndian>
#include <cstdlib>
#include <cstring>

#include "Models/ArchiveError.h"
#include "Vault/Crypto/AesGcmCipher.h"
#include "Vault/Crypto/ArchiveMessageAuthenticator.h"
#include "Vault/Crypto/CryptoService.h"
#include "Vault/Crypto/RecordOpener.h"
#include "Vault/Crypto/RecordSealer.h"

using namespace nuvra;

namespace {

const QByteArray kKey(32, '\x42');
const QByteArray kMacKey(64, '\x24');

RecordOpener::Source sourceOver(QByteArrayView bytes, qsizetype& position) {
    return [bytes, &position](char* into, qint64 count) -> qint64 {
        const qint64 n = std::min<qint64>(count, bytes.size() - position);
        if (n <= 0) return 0;
        std::memcpy(into, bytes.data() + position, static_cast<size_t>(n));
        position += n;
        return n;
    };
}

void fuzzHeader(QByteArrayView input) {
    try {
        const CryptoService::ParsedHeader header = CryptoService::parseHeader(input);
        if (header.headerLength < 7 || header.headerLength > input.size()) std::abort();
        if (header.isEncrypted && (header.salt->size() != 32 || header.hiddenDescriptorBlob->size() != 84 ||
                                   !header.argon2idParameters.isValid()))
            std::abort();
        // The same bytes as a hidden container placed at a fuzz-chosen spot of a fuzz-sized file.
        const quint64 start = header.mainDataLength & 0xffff;
        const quint64 declared = header.previewCatalogLength;
        const CryptoService::HiddenLayout layout =
            CryptoService::validateHiddenLayout(start, declared, header, static_cast<quint64>(input.size()) * 7);
        if (layout.containerLength > declared || layout.payloadLength > layout.containerLength) std::abort();
    } catch (const ArchiveError&) {
    }
}

void fuzzDescriptor(QByteArrayView input) {
    // A forged box never opens, so seal the fuzz bytes to reach the plaintext checks.
    AesGcmCipher cipher(kKey);
    const QByteArray box = cipher.seal(input.first(std::min<qsizetype>(input.size(), 56)));
    const auto location = CryptoService::readHiddenDescriptor(box, kKey);
    if (location && (box.size() != 84 || location->length < 65)) std::abort();
    CryptoService::readHiddenDescriptor(input.first(std::min<qsizetype>(input.size(), 84)), kKey);
}

void fuzzRecordWalk(QByteArrayView input) {
    try {
        ArchiveMessageAuthenticator mac(kMacKey);
        RecordOpener opener(kKey, mac);
        qsizetype position = 0;
        opener.openRegion(sourceOver(input, position), static_cast<quint64>(input.size()), [](QByteArrayView) {});
    } catch (const ArchiveError&) {
    } catch (const SystemError&) {
    }
}

// Cuts the input into pieces at lengths taken from its own bytes, seals them, opens them again.
void fuzzRoundTrip(QByteArrayView input) {
    QList<QByteArrayView> pieces;
    QByteArrayView rest = input;
    while (!rest.isEmpty()) {
        const qsizetype length = std::min<qsizetype>(static_cast<quint8>(rest[0]), rest.size() - 1);
        pieces.append(rest.sliced(1, length));
        rest = rest.sliced(1 + length);
    }
    QByteArray region;
    RecordSealer sealer(kKey, [&](QByteArrayView records) { region.append(records); });
    for (QByteArrayView piece : pieces) sealer.seal(piece);
    sealer.flush();
    if (sealer.sealedLength() != static_cast<quint64>(region.size())) std::abort();

    QByteArray opened;
    ArchiveMessageAuthenticator mac(kMacKey);
    RecordOpener opener(kKey, mac);
    qsizetype position = 0;
    opener.openRegion(sourceOver(region, position), static_cast<quint64>(region.size()),
                      [&](QByteArrayView plaintext) { opened.append(plaintext); });
    QByteArray expected;
    for (QByteArrayView piece : pieces) expected.append(piece);
    if (opened != expected || opener.recordCount() != static_cast<quint64>(pieces.size())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    fuzzHeader(input);
    fuzzDescriptor(input);
    fuzzRecordWalk(input);
    if (size <= 4'096) fuzzRoundTrip(input);
    return 0;
}
