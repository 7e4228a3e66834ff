// A whole vault file, carrier | outer container | hidden container, checked against the format:
// where each part lies, what the trailer covers, and the answer to every kind of bad input.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtEndian>

#include "Vault/Crypto/AesGcmCipher.h"
#include "Vault/Container/HiddenContainerWriter.h"
#include "VaultTestSupport.h"

namespace nuvra {
namespace {

using testing::archiveErrorOf;
using testing::kFastParameters;
using testing::openContainer;

// The main and hidden passwords differ, and both hold non-ASCII letters, so key derivation runs on
// text whose UTF-8 form is longer than its character count.
const QString kMainPassword = QStringLiteral("ana şifre");
const QString kHiddenPassword = QStringLiteral("gizli şifre");
// 20 bytes of JSON, shared by both containers. Sealing adds 28 bytes, so the catalog takes 48
// bytes in the file.
const QByteArray kCatalog = R"({"catalogVersion":1})";

// The assembled file together with the numbers needed to find each part. The header, payload and
// catalog fields describe the outer container; its header starts at carrierLength, and each later
// part follows without a gap.
struct VaultFile {
    QByteArray bytes;
    qsizetype carrierLength = 0;
    qsizetype headerLength = 0;
    // Length of the whole record region, not of the plain data: each record adds a 4-byte length
    // and 28 bytes of sealing to its content.
    quint64 payloadLength = 0;
    quint32 catalogLength = 0;
    // Counted from the first byte of the file, carrier included: 1,000 + 154 + 300,064 + 48 + 64 =
    // 301,330.
    quint64 hiddenOffset = 0;
    quint64 hiddenLength = 0;
    QByteArray mainPayload;
    QByteArray hiddenPayload;
};

// Builds one vault file for the whole suite, because it takes two key derivations and two
// container writes. The tests share it through const accessors, so a test that needs a damaged
// file must change its own copy of the bytes.
class ContainerFormat : public ::testing::Test {
protected:
    // Order matters here: the hidden container is written first, because the outer header
    // announces its length. Both files are then read into memory, since the temporary directory
    // goes away when this function returns.
    static void SetUpTestSuite() {
        QTemporaryDir dir;
        s_mainKeys = new ContainerKeys(
            CryptoService::deriveContainerKeys(kMainPassword, std::nullopt, 11, QByteArray(32, 's'), kFastParameters));
        // The salt and parameters must be the same ones passed to HiddenContainerWriter::write
        // below. openHidden derives its keys again from the hidden header, and they match these
        // only if that header carries the same values.
        s_hiddenKeys = new ContainerKeys(CryptoService::deriveContainerKeys(kHiddenPassword, std::nullopt, 11,
                                                                            QByteArray(32, 'h'), kFastParameters));
        VaultFile& vault = *(s_vault = new VaultFile);
        vault.mainPayload = QByteArray(300'000, 'm');
        vault.hiddenPayload = QByteArray(5'000, 'g');

        const QString hiddenPath = dir.filePath(QStringLiteral("hidden.partial"));
        // The callback hands the payload to the consumer first and then returns the catalog, which
        // follows the records in the container.
        const HiddenContainerWriteResult hidden =
            HiddenContainerWriter::write(hiddenPath, CompressionLevel::max, QByteArray(32, 'h'), *s_hiddenKeys,
                                         kFastParameters, [&](const ContainerFileWriter::PieceConsumer& consume) {
                                             consume(vault.hiddenPayload);
                                             return kCatalog;
                                         });

        // A carrier of exactly 1,000 bytes: the 8-byte PNG signature and 992 filler bytes. A
        // carrier that is not empty exposes code that forgets to add its length to an offset.
        const QByteArray carrier = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(992, 'c');
        const QString vaultPath = dir.filePath(QStringLiteral("vault.nv"));
        // The payload goes in as two pieces of 100,000 and 200,000 bytes, which gives the two
        // records the tests count on. The announcement puts the hidden container's length into a
        // descriptor under the hidden password.
        const testing::ContainerLayout outer = testing::writeContainer(
            vaultPath, *s_mainKeys, {vault.mainPayload.first(100'000), vault.mainPayload.sliced(100'000)}, kCatalog,
            carrier, QStringLiteral("ipucu"), testing::HiddenAnnouncement{kHiddenPassword, hidden.containerLength});

        vault.bytes = testing::readFile(vaultPath) + testing::readFile(hiddenPath);
        vault.carrierLength = carrier.size();
        vault.headerLength = outer.headerLength;
        vault.payloadLength = outer.payloadLength;
        vault.catalogLength = outer.catalogLength;
        // The closing 64 is the outer MAC trailer. The hidden container is appended directly after
        // it, so this sum must list every outer part.
        vault.hiddenOffset = carrier.size() + outer.headerLength + outer.payloadLength + outer.catalogLength + 64;
        vault.hiddenLength = hidden.containerLength;
    }
    static void TearDownTestSuite() {
        delete s_vault;
        delete s_mainKeys;
        delete s_hiddenKeys;
    }

    // Valid only between SetUpTestSuite and TearDownTestSuite, as it dereferences the shared
    // pointer without a check.
    static const VaultFile& vault() { return *s_vault; }
    static const ContainerKeys& mainKeys() { return *s_mainKeys; }

    // Opens the hidden volume the way a reader does, from the descriptor to the trailer.
    static QByteArray openHidden(const QByteArray& file, const QString& password) {
        const CryptoService::ParsedHeader outer = CryptoService::parseHeader(file.sliced(vault().carrierLength));
        const auto location = CryptoService::openHiddenDescriptor(*outer.hiddenDescriptorBlob, password, *outer.salt,
                                                                  outer.argon2idParameters, outer.formatVersion);
        // An empty location means the password did not open the descriptor. That is reported as a
        // password error, the same answer as for a vault without a hidden volume.
        if (!location) throw ArchiveError(ArchiveError::invalidPasswordConfiguration);
        // With the file cut at the hidden offset there is no header to parse, and parseHeader
        // would answer invalidHeader. Calling the layout check with an empty header yields
        // invalidArchiveState instead.
        if (location->offset >= static_cast<quint64>(file.size()))  // refused before anything is read there
            CryptoService::validateHiddenLayout(location->offset, location->length, {}, file.size());
        const CryptoService::ParsedHeader header = CryptoService::parseHeader(file.sliced(location->offset));
        // The layout is checked before the costly key derivation, and it supplies the payload
        // length that openContainer needs.
        const CryptoService::HiddenLayout layout =
            CryptoService::validateHiddenLayout(location->offset, location->length, header, file.size());
        const ContainerKeys keys = CryptoService::deriveContainerKeys(password, std::nullopt, header.formatVersion,
                                                                      *header.salt, header.argon2idParameters);
        return openContainer(file, location->offset, keys, layout.payloadLength).payload;
    }

private:
    static inline VaultFile* s_vault = nullptr;
    static inline ContainerKeys* s_mainKeys = nullptr;
    static inline ContainerKeys* s_hiddenKeys = nullptr;
};

TEST_F(ContainerFormat, PartsLieWhereTheHeaderSaysTheyDo) {
    const VaultFile& v = vault();
    EXPECT_EQ(v.bytes.sliced(v.carrierLength, 4), "NVAR");
    const CryptoService::ParsedHeader header = CryptoService::parseHeader(v.bytes.sliced(v.carrierLength));
    EXPECT_EQ(header.headerLength, 149 + 5);
    EXPECT_EQ(header.mainDataLength, v.payloadLength);
    // Two records, each with a 4-byte length, its content and 28 bytes of sealing: 8 + 300,000 +
    // 56 = 300,064.
    EXPECT_EQ(header.mainDataLength, 2u * 4 + 300'000 + 2 * 28);
    EXPECT_EQ(header.previewCatalogLength, kCatalog.size() + 28);
    // The overhead is everything except the record region: 154 + 48 + 64 = 266 bytes.
    EXPECT_EQ(CryptoService::fixedOverhead(header), 154u + header.previewCatalogLength + 64);
    // The hidden container starts right after the outer trailer and runs to the end of the file.
    EXPECT_EQ(v.bytes.sliced(v.hiddenOffset, 4), "NVAR");
    EXPECT_EQ(v.hiddenOffset + v.hiddenLength, static_cast<quint64>(v.bytes.size()));

    EXPECT_EQ(openContainer(v.bytes, v.carrierLength, mainKeys()).payload, v.mainPayload);
}

TEST_F(ContainerFormat, HiddenVolumeOpensOnlyWithItsPassword) {
    const VaultFile& v = vault();
    EXPECT_EQ(openHidden(v.bytes, kHiddenPassword), v.hiddenPayload);
    EXPECT_EQ(archiveErrorOf([&] { openHidden(v.bytes, kMainPassword); }), ArchiveError::invalidPasswordConfiguration);

    // The descriptor's offset counts the carrier.
    const CryptoService::ParsedHeader outer = CryptoService::parseHeader(v.bytes.sliced(v.carrierLength));
    EXPECT_EQ(CryptoService::openHiddenDescriptor(*outer.hiddenDescriptorBlob, kHiddenPassword, *outer.salt,
                                                  outer.argon2idParameters, 11),
              (CryptoService::HiddenVolumeLocation{v.hiddenOffset, v.hiddenLength}));

    // The hidden header: own salt, the outer parameters and compression, no hint.
    const CryptoService::ParsedHeader hidden = CryptoService::parseHeader(v.bytes.sliced(v.hiddenOffset));
    EXPECT_NE(hidden.salt, outer.salt);
    EXPECT_EQ(hidden.argon2idParameters, outer.argon2idParameters);
    // The set-up wrote the hidden container with CompressionLevel::max, so this also ties the
    // outer test writer to that level.
    EXPECT_EQ(hidden.compression, outer.compression);
    EXPECT_EQ(hidden.headerLength, 149);
}

TEST_F(ContainerFormat, TrailerCoversHeaderToCatalogAndNothingElse) {
    const VaultFile& v = vault();
    // 1,000 + 154 + 300,064 + 48 = 301,266, the first byte of the 64-byte trailer.
    const qsizetype trailerStart = v.carrierLength + v.headerLength + v.payloadLength + v.catalogLength;
    // A step that lands in every part, including the length fields of both records.
    for (qsizetype at = 0; at < v.bytes.size(); at += 997) {
        QByteArray file = v.bytes;
        file[at] = static_cast<char>(file[at] ^ 0x04);
        // Covered positions run from 1,000 to 301,329. Byte 997 is still carrier and byte 302,091
        // is already in the hidden container, so flipping either must leave the outer container
        // readable, while byte 1,994 lies in the first record and must be refused.
        const bool covered = at >= v.carrierLength && at < trailerStart + 64;
        bool refused = false;
        // A flipped bit may be caught by a format or MAC check, which throws ArchiveError, or by
        // the cipher, which throws SystemError. Either one counts as a refusal.
        try {
            openContainer(file, v.carrierLength, mainKeys());
        } catch (const ArchiveError&) {
            refused = true;
        } catch (const SystemError&) {
            refused = true;
        }
        EXPECT_EQ(refused, covered) << "flipped byte " << at;
    }
}

// The answer to each kind of bad input, as the format fixes it.
TEST_F(ContainerFormat, BadInputGetsItsOwnError) {
    const VaultFile& v = vault();
    const qsizetype h = v.carrierLength;
    const qsizetype records = h + v.headerLength;
    // Works on a copy, so the damage of one row cannot reach the next.
    const auto patched = [&](const std::function<void(QByteArray&)>& change) {
        QByteArray file = v.bytes;
        change(file);
        return file;
    };
    // Stops after the header. Rows that damage records, catalog length or trailer go through
    // openOuter, which reads the body as well.
    const auto parseOuter = [&](const QByteArray& file) { CryptoService::parseHeader(file.sliced(h)); };
    const auto openOuter = [&](const QByteArray& file) { openContainer(file, h, mainKeys()); };
    // Starts from fields with a 32-byte salt and usable parameters, so the single change is what
    // makeHeader objects to. Its result is dropped because only the exception matters.
    const auto writeHeader = [](const std::function<void(CryptoService::HeaderFields&)>& change) {
        CryptoService::HeaderFields fields;
        fields.salt = QByteArray(32, 's');
        fields.parameters = kFastParameters;
        change(fields);
        CryptoService::makeHeader(fields);
    };
    using Code = ArchiveError::Code;
    struct Row {
        const char* condition;
        std::function<void()> action;
        // Empty when the action must raise no ArchiveError.
        std::optional<Code> error;
    };
    // Header offsets patched below, counted from h: 4 version, 5 flags, 6 compression, 47 one
    // Argon2id parameter, 51 the 8-byte record region length, 145 the first hint byte. The last
    // four header bytes, at records - 4, hold the catalog length.
    const Row rows[] = {
        {"fewer than 7 bytes", [&] { CryptoService::parseHeader(v.bytes.sliced(h, 6)); }, ArchiveError::invalidHeader},
        {"wrong magic", [&] { parseOuter(patched([&](auto& f) { f[h] = 'M'; })); }, ArchiveError::invalidHeader},
        {"short field", [&] { CryptoService::parseHeader(v.bytes.sliced(h, 60)); }, ArchiveError::invalidHeader},
        {"parameter out of range",
         [&] { parseOuter(patched([&](auto& f) { qToLittleEndian<quint32>(9, f.data() + h + 47); })); },
         ArchiveError::invalidHeader},
        {"hint not UTF-8", [&] { parseOuter(patched([&](auto& f) { f[h + 145] = '\x80'; })); },
         ArchiveError::invalidHeader},
        {"compression byte 0", [&] { parseOuter(patched([&](auto& f) { f[h + 6] = 0; })); },
         ArchiveError::unsupportedCompression},
        {"compression byte 4", [&] { parseOuter(patched([&](auto& f) { f[h + 6] = 4; })); },
         ArchiveError::unsupportedCompression},
        {"format version 12", [&] { parseOuter(patched([&](auto& f) { f[h + 4] = 12; })); },
         ArchiveError::unsupportedArchiveFormatVersion},
        {"header with bit 0 clear parses, unencrypted",
         [&] {
             const QByteArray file = patched([&](auto& f) { f[h + 5] = 2; });
             if (CryptoService::parseHeader(file.sliced(h)).isEncrypted) ADD_FAILURE();
         },
         std::nullopt},
        {"writer given a 2,049-byte hint", [&] { writeHeader([](auto& f) { f.hint = QString(2'049, 'x'); }); },
         ArchiveError::invalidHeader},
        {"writer given a 16-byte salt", [&] { writeHeader([](auto& f) { f.salt = QByteArray(16, 's'); }); },
         ArchiveError::invalidHeader},
        {"record length 0",
         [&] { openOuter(patched([&](auto& f) { qToLittleEndian<quint32>(0, f.data() + records); })); },
         ArchiveError::invalidArchiveState},
        {"record length 33,554,433",
         [&] { openOuter(patched([&](auto& f) { qToLittleEndian<quint32>(33'554'433, f.data() + records); })); },
         ArchiveError::invalidArchiveState},
        {"record region cut short", [&] { openContainer(v.bytes.first(records + 50'000), h, mainKeys()); },
         ArchiveError::invalidArchiveState},
        {"region that does not tile into records",
         [&] {
             // The region now claims 300,066 bytes. After the two real records 2 bytes remain, too
             // few for another 4-byte record length.
             openOuter(patched([&](auto& f) { qToLittleEndian<quint64>(v.payloadLength + 2, f.data() + h + 51); }));
         },
         ArchiveError::invalidArchiveState},
        {"MAC trailer wrong", [&] { openOuter(patched([&](auto& f) { f[v.hiddenOffset - 1] ^= 1; })); },
         ArchiveError::invalidArchiveState},
        {"MAC trailer not 64 bytes", [&] { openContainer(v.bytes.first(v.hiddenOffset - 1), h, mainKeys()); },
         ArchiveError::invalidArchiveState},
        {"hidden container cut before its overhead",
         [&] { openHidden(v.bytes.first(v.hiddenOffset + 200), kHiddenPassword); }, ArchiveError::invalidArchiveState},
        {"hidden container with a wrong region length",
         [&] {
             // Offset 51 again, this time inside the hidden header. A region of 1 byte no longer
             // agrees with the length the descriptor gives, so the layout check refuses it.
             openHidden(patched([&](auto& f) { qToLittleEndian<quint64>(1, f.data() + v.hiddenOffset + 51); }),
                        kHiddenPassword);
         },
         ArchiveError::invalidArchiveState},
        {"hidden container missing", [&] { openHidden(v.bytes.first(v.hiddenOffset), kHiddenPassword); },
         ArchiveError::invalidArchiveState},
        {"catalog JSON over the limit, writing",
         [&] {
             // One byte more than 16 MiB (16,777,216).
             ContainerFileWriter::encryptPreviewCatalog(QByteArray(16'777'217, '{'), mainKeys().encryptionKey.view());
         },
         ArchiveError::extractionLimitExceeded},
        {"catalog box over the limit, decrypting a volume",
         [&] { openOuter(patched([&](auto& f) { qToLittleEndian<quint32>(16'777'217, f.data() + records - 4); })); },
         ArchiveError::invalidArchiveState},
        {"descriptor that does not open: no hidden volume", [&] { openHidden(v.bytes, QStringLiteral("yanlış")); },
         ArchiveError::invalidPasswordConfiguration},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.condition);
        EXPECT_EQ(archiveErrorOf(row.action), row.error);
    }
}

}  // namespace
}  // namespace nuvra
