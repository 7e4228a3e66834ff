// The writing stages of a container (record sealer, payload, catalog box, header rewrite, trailer,
// hidden container) against the reading stage, and every kind of damage the reader must notice.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <sys/stat.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include "Core/CancellationToken.h"
#include "Vault/Crypto/AesGcmCipher.h"
#include "Vault/Container/HiddenContainerWriter.h"
#include "Vault/Crypto/RecordSealer.h"
#include "VaultTestSupport.h"

namespace nuvra {
namespace {

using testing::archiveErrorOf;
using testing::fixedKeys;
using testing::openContainer;
using testing::readFile;
using testing::writeContainer;

// Seals known bytes into records and whole containers, reads them back, and checks that damage,
// wrong keys and cancellation end in the expected error. pattern() gives repeatable input, and
// sealAll() runs the record sealer alone so that its framing can be checked byte by byte. The
// ContainerStream fixture adds a temporary folder, fixed keys and sample pieces for tests that
// write a container file and open it again. HiddenContainer builds on it for containers written by
// HiddenContainerWriter, alone or appended to an outer one.
QByteArray pattern(qsizetype size, int seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + seed) & 0xff);
    return bytes;
}

// Collects the sealer's output and the record boundaries inside it.
struct SealedRecords {
    QByteArray bytes;
    // Walks the output by its length fields: four little-endian bytes give the size of the box
    // after them, so a field of 28 means a step of 32. The lengths are not checked against the
    // end, so this is for the sealer's own output and not for damaged bytes.
    QList<QByteArray> records() const {
        QList<QByteArray> list;
        for (qsizetype at = 0; at < bytes.size();) {
            const qsizetype length = 4 + qFromLittleEndian<quint32>(bytes.constData() + at);
            list.append(bytes.mid(at, length));
            at += length;
        }
        return list;
    }
};

SealedRecords sealAll(const ContainerKeys& keys, const QList<QByteArray>& pieces) {
    SealedRecords out;
    RecordSealer sealer(keys.encryptionKey.view(), [&](QByteArrayView b) { out.bytes.append(b); });
    for (const QByteArray& piece : pieces) sealer.seal(piece);
    // The flush comes before the length check and before the bytes are handed on, so both cover
    // every piece given to the sealer.
    sealer.flush();
    EXPECT_EQ(sealer.sealedLength(), static_cast<quint64>(out.bytes.size()));
    return out;
}

TEST(RecordSealer, EachPieceBecomesOneRecord) {
    const ContainerKeys keys = fixedKeys();
    // Empty pieces stand at the start and in the middle: they must become records of their own and
    // not be dropped or merged with a neighbour.
    const QList<QByteArray> pieces = {QByteArray(), QByteArray("a"), pattern(70'000, 1), QByteArray(),
                                      pattern(4'194'304, 2)};
    const SealedRecords sealed = sealAll(keys, pieces);
    const QList<QByteArray> records = sealed.records();
    ASSERT_EQ(records.size(), pieces.size());

    quint64 expectedLength = 0;
    AesGcmCipher cipher(keys.encryptionKey.view());
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        // The fixed cost of a record is 32 bytes: 4 for the length, 12 for the nonce and 16 for
        // the tag. The length field leaves itself out, hence 28 below; the piece "a" gives a field
        // of 29 and a record of 33 bytes.
        expectedLength += pieces[i].size() + 32;
        EXPECT_EQ(qFromLittleEndian<quint32>(records[i].constData()), pieces[i].size() + 28);
        EXPECT_EQ(cipher.open(SealedBox::fromCombined(records[i].sliced(4))), pieces[i]);
    }
    EXPECT_EQ(static_cast<quint64>(sealed.bytes.size()), expectedLength);
    // An empty piece is a 32-byte record: length 28, nonce, no ciphertext, tag.
    EXPECT_EQ(records[0].size(), 32);
}

// Every record needs a nonce of its own. Under one key, AES-GCM turns equal text and an equal
// nonce into equal ciphertext, and a repeated nonce breaks its protection.
TEST(RecordSealer, IdenticalPiecesGiveDifferentRecords) {
    const QList<QByteArray> records = sealAll(fixedKeys(), {QByteArray("same"), QByteArray("same")}).records();
    ASSERT_EQ(records.size(), 2);
    EXPECT_NE(records[0], records[1]);
}

TEST(RecordSealer, SplitsAPieceTooLongForReaders) {
    const ContainerKeys keys = fixedKeys();
    // Five bytes over the limit give one full record and a second one with a 5-byte piece, 37
    // bytes in all.
    const QByteArray piece = pattern(RecordSealer::maximumPieceLength + 5, 3);
    const SealedRecords sealed = sealAll(keys, {piece});
    const QList<QByteArray> records = sealed.records();
    ASSERT_EQ(records.size(), 2);
    // The first record must fill the reader's limit exactly: a larger box would be refused, a
    // smaller one would mean that the split came too early.
    EXPECT_EQ(qFromLittleEndian<quint32>(records[0].constData()), CryptoService::maximumRecordBoxLength);

    ArchiveMessageAuthenticator mac(keys.macKey.view());
    RecordOpener opener(keys.encryptionKey.view(), mac);
    QByteArray plaintext;
    qsizetype at = 0;
    // The split must not show to a reader: the opener takes both records from this source and the
    // joined plaintext equals the single piece that went in.
    opener.openRegion(
        [&](char* into, qint64 count) {
            // Gives no more than what is left and so returns 0 at the end, where a plain copy
            // would read past the buffer.
            const qint64 n = std::min<qint64>(count, sealed.bytes.size() - at);
            std::memcpy(into, sealed.bytes.constData() + at, n);
            at += n;
            return n;
        },
        sealed.bytes.size(), [&](QByteArrayView p) { plaintext.append(p); });
    EXPECT_EQ(plaintext, piece);
}

TEST(RecordSealer, StopsWhenCancelled) {
    CancellationToken token;
    // The sealer is not handed the token; it notices the cancel through this scope, which
    // therefore has to be open while seal() is called.
    CancellationScope scope(token);
    QByteArray out;
    RecordSealer sealer(fixedKeys().encryptionKey.view(), [&](QByteArrayView b) { out.append(b); });
    sealer.seal("first");
    token.cancel();
    EXPECT_THROW(sealer.seal("second"), TaskCancelled);
    // Flushing after the cancel must neither throw nor add anything: only "first" was sealed, and
    // 5 + 32 gives the 37 bytes.
    sealer.flush();
    EXPECT_EQ(sealer.sealedLength(), 37u);
    EXPECT_EQ(out.size(), 37);
}

class ContainerStream : public ::testing::Test {
protected:
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
    const ContainerKeys m_keys = fixedKeys();
    // The sizes matter: the offsets in NoticesEveryKindOfDamage are worked out from the same five.
    // They cover an empty piece, a single byte and a full 4 MiB.
    const QList<QByteArray> m_pieces = {pattern(30, 1), QByteArray(), pattern(4'194'304, 2), pattern(1, 3),
                                        pattern(100'000, 4)};
    const QByteArray m_catalog = R"({"catalogVersion":1,"secureNotes":"not"})";
};

TEST_F(ContainerStream, RoundTripsPayloadAndCatalog) {
    // The second round puts a carrier in front, which shows that header, records and trailer are
    // found relative to the container's start and not to the file's.
    for (const QByteArray& carrier : {QByteArray(), pattern(12'345, 9)}) {
        SCOPED_TRACE(carrier.size());
        const testing::ContainerLayout layout =
            writeContainer(path("vault.nv"), m_keys, m_pieces, m_catalog, carrier, QStringLiteral("ipucu"));
        const QByteArray file = readFile(path("vault.nv"));
        // The parts follow each other without gaps, and the last 64 bytes are the trailer.
        ASSERT_EQ(file.size(), carrier.size() + layout.headerLength + layout.payloadLength + layout.catalogLength + 64);
        EXPECT_EQ(file.first(carrier.size()), carrier);
        EXPECT_EQ(file.sliced(carrier.size(), 4), "NVAR");

        const CryptoService::ParsedHeader header = CryptoService::parseHeader(file.sliced(carrier.size()));
        EXPECT_EQ(header.mainDataLength, layout.payloadLength);
        // The catalog is one bare box without a length field in front, so it costs 28 bytes and
        // not the 32 of a record; its length stands in the header.
        EXPECT_EQ(header.previewCatalogLength, m_catalog.size() + 28);
        EXPECT_EQ(header.hint, QStringLiteral("ipucu"));

        const testing::OpenedContainer opened = openContainer(file, carrier.size(), m_keys);
        EXPECT_EQ(opened.payload, m_pieces.join());
        EXPECT_EQ(opened.recordCount, static_cast<quint64>(m_pieces.size()));
        AesGcmCipher cipher(m_keys.encryptionKey.view());
        EXPECT_EQ(cipher.open(CryptoService::sealedBox(opened.catalogBox)), m_catalog);
    }
}

TEST_F(ContainerStream, EmptyPayloadStillProvesItsCatalog) {
    writeContainer(path("empty.nv"), m_keys, {}, m_catalog);
    const QByteArray file = readFile(path("empty.nv"));
    EXPECT_EQ(CryptoService::parseHeader(file).mainDataLength, 0u);
    // With no records to authenticate, only the trailer can vouch for the catalog box, so it has
    // to be checked for an empty payload too.
    EXPECT_TRUE(openContainer(file, 0, m_keys).payload.isEmpty());
    QByteArray damaged = file;
    damaged[damaged.size() - 70] ^= 1;  // inside the catalog box
    EXPECT_EQ(archiveErrorOf([&] { openContainer(damaged, 0, m_keys); }), ArchiveError::invalidArchiveState);
}

// Where the pieces of the sample container lie: header, then records of 4 + 30 + 28, 4 + 28,
// 4 + 4 MiB + 28, 4 + 1 + 28, 4 + 100,000 + 28, then the catalog box and the trailer.
struct Damage {
    const char* name;
    // The header length is passed in because most offsets count from the end of the header, which
    // moves with the hint.
    std::function<void(QByteArray& file, qsizetype headerLength)> apply;
    // The first outcome is an ArchiveError with invalidArchiveState; the other two are
    // SystemErrors of the cipher, for a box that fails to authenticate and for one too short to
    // hold nonce and tag.
    enum Outcome { archiveState, authentication, boxTooShort } outcome;
};

// XOR with a bit that is set changes the byte whatever its value, so a flip can't leave the file
// as it was.
void flip(QByteArray& file, qsizetype at) { file[at] = static_cast<char>(file[at] ^ 0x10); }

TEST_F(ContainerStream, NoticesEveryKindOfDamage) {
    // Offsets count from the end of the header: 4 + 30 + 28 = 62 starts the second record, 32 more
    // the third at 94, and the fourth starts at 4,194,430.
    const qsizetype first = 0, second = 62, third = 94, fourth = third + 4 + 4'194'304 + 28;
    // The expected outcome tells which check sees the damage. A length of 59 instead of 58 still
    // lies in the region, so the cipher runs over a box shifted by one byte and fails to
    // authenticate; 27 is below the 28 of an empty box. At the fourth record only 100,065 bytes of
    // the region are left, so 5,000,000 is refused as a length. Changed header bytes can't show up
    // as a wrong key, since the keys are given directly.
    const Damage damages[] = {
        {"header hint byte", [](auto& f, auto) { f[146] = 'X'; }, Damage::archiveState},
        {"header salt byte", [](auto& f, auto) { flip(f, 10); }, Damage::archiveState},
        {"header descriptor byte", [](auto& f, auto) { flip(f, 100); }, Damage::archiveState},
        {"mainDataLength one less", [](auto& f, auto) { f[51] = static_cast<char>(f[51] - 1); }, Damage::archiveState},
        {"record length grows into the next record",
         [&](auto& f, auto h) { qToLittleEndian<quint32>(59, f.data() + h + first); }, Damage::authentication},
        {"record length 0", [&](auto& f, auto h) { qToLittleEndian<quint32>(0, f.data() + h + second); },
         Damage::archiveState},
        {"record length 33,554,433",
         [&](auto& f, auto h) { qToLittleEndian<quint32>(33'554'433, f.data() + h + second); }, Damage::archiveState},
        {"record length past the region",
         [&](auto& f, auto h) { qToLittleEndian<quint32>(5'000'000, f.data() + h + fourth); }, Damage::archiveState},
        {"record length below a box", [&](auto& f, auto h) { qToLittleEndian<quint32>(27, f.data() + h + first); },
         Damage::boxTooShort},
        {"nonce bit", [&](auto& f, auto h) { flip(f, h + third + 4); }, Damage::authentication},
        {"ciphertext bit", [&](auto& f, auto h) { flip(f, h + third + 2'000'000); }, Damage::authentication},
        {"tag bit", [&](auto& f, auto h) { flip(f, h + fourth - 1); }, Damage::authentication},
        {"records swapped",
         [&](auto& f, auto h) {
             // Records 2 and 4 (an empty and a one-byte piece) trade places; each still opens alone.
             const QByteArray a = f.mid(h + second, 32);
             const QByteArray b = f.mid(h + fourth, 33);
             // The swap keeps the total length, as 33 and 32 bytes trade places around an
             // unchanged middle. The walk still ends exactly at the region's end and each record
             // authenticates, so the order is noticed by the trailer alone.
             QByteArray swapped = b + f.mid(h + third, fourth - third) + a;
             f.replace(h + second, fourth + 33 - second, swapped);
         },
         Damage::archiveState},
        {"catalog bit", [](auto& f, auto) { flip(f, f.size() - 80); }, Damage::archiveState},
        {"trailer bit", [](auto& f, auto) { flip(f, f.size() - 1); }, Damage::archiveState},
        {"trailer cut short", [](auto& f, auto) { f.chop(1); }, Damage::archiveState},
        {"trailer missing", [](auto& f, auto) { f.chop(64); }, Damage::archiveState},
        {"file ends inside the records", [&](auto& f, auto h) { f.truncate(h + third + 1'000); }, Damage::archiveState},
        {"file ends inside a length field", [&](auto& f, auto h) { f.truncate(h + second + 2); }, Damage::archiveState},
        {"catalog length over the limit",
         [](auto& f, auto h) { qToLittleEndian<quint32>(16'777'217, f.data() + h - 4); }, Damage::archiveState},
    };
    // The hint is needed by the first case: its bytes start at offset 145, and the case overwrites
    // the one at 146. The pieces have to match the offsets above.
    writeContainer(path("vault.nv"), m_keys,
                   {pattern(30, 1), QByteArray(), pattern(4'194'304, 2), pattern(1, 3), pattern(100'000, 4)}, m_catalog,
                   {}, QStringLiteral("ipucu"));
    const QByteArray original = readFile(path("vault.nv"));
    const qsizetype headerLength = CryptoService::parseHeader(original).headerLength;
    // The untouched file must open, or every case below could fail for a reason other than its
    // damage.
    ASSERT_NO_THROW(openContainer(original, 0, m_keys));

    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        QByteArray file = original;
        damage.apply(file, headerLength);
        // An edit that changes nothing would be reported as unnoticed damage, so it is ruled out
        // first.
        ASSERT_NE(file, original);
        try {
            openContainer(file, 0, m_keys);
            ADD_FAILURE() << "damage went unnoticed";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(damage.outcome, Damage::archiveState);
            EXPECT_EQ(e.code(), ArchiveError::invalidArchiveState);
        } catch (const SystemError& e) {
            // Only the two cipher outcomes are told apart here. A case that expected archiveState
            // is caught by the next check, whatever code was chosen.
            const auto code = damage.outcome == Damage::boxTooShort ? AesGcmCipher::incorrectParameterSize
                                                                    : AesGcmCipher::authenticationFailure;
            EXPECT_NE(damage.outcome, Damage::archiveState);
            EXPECT_TRUE(AesGcmCipher::isError(e, code)) << e.what();
        }
    }
}

TEST_F(ContainerStream, WrongKeyFailsOnTheFirstRecord) {
    writeContainer(path("vault.nv"), m_keys, m_pieces, m_catalog);
    const ContainerKeys wrong = fixedKeys('w');
    try {
        openContainer(readFile(path("vault.nv")), 0, wrong);
        ADD_FAILURE();
    } catch (const SystemError& e) {
        // The cipher's error shows that a record was refused: a mismatch found only at the trailer
        // would be an ArchiveError, as in the damage cases.
        EXPECT_TRUE(AesGcmCipher::isError(e, AesGcmCipher::authenticationFailure));
    }
}

TEST_F(ContainerStream, OpenerStopsBetweenRecordsWhenCancelled) {
    writeContainer(path("vault.nv"), m_keys, m_pieces, m_catalog);
    const QByteArray file = readFile(path("vault.nv"));
    const CryptoService::ParsedHeader header = CryptoService::parseHeader(file);

    CancellationToken token;
    CancellationScope scope(token);
    ArchiveMessageAuthenticator mac(m_keys.macKey.view());
    RecordOpener opener(m_keys.encryptionKey.view(), mac);
    // There is no carrier, so the records start right after the header, and the source below
    // copies from there without a bounds check because the whole region lies in the file.
    qsizetype at = header.headerLength;
    int seen = 0;
    EXPECT_THROW(opener.openRegion(
                     [&](char* into, qint64 count) {
                         std::memcpy(into, file.constData() + at, count);
                         at += count;
                         return count;
                     },
                     header.mainDataLength,
                     [&](QByteArrayView) {
                         // The second record is the empty piece. It reaches the consumer like the
                         // others, so the cancel falls before the 4 MiB record, which must not be
                         // delivered.
                         if (++seen == 2) token.cancel();
                     }),
                 TaskCancelled);
    EXPECT_EQ(seen, 2);
}

TEST_F(ContainerStream, PayloadStopsWhenCancelledAndLeavesThePlaceholder) {
    FileHandle output = FileHandle::createForWriting(path("partial.nv"));
    ContainerFileWriter writer(output, path("partial.nv"));
    writer.write("PLACEHOLDER");
    CancellationToken token;
    CancellationScope scope(token);
    EXPECT_THROW(writer.writeEncryptedPayload(m_keys.encryptionKey.view(),
                                              [&](const ContainerFileWriter::PieceConsumer& consume) {
                                                  consume("one");
                                                  token.cancel();
                                                  // The cancel has to surface here, inside the
                                                  // producer, and pass through the writer to the
                                                  // caller.
                                                  consume("two");
                                              }),
                 TaskCancelled);
    // The writer does not clean up after a cancel. Only the start of the file is compared, as how
    // much of "one" got there is left open.
    EXPECT_TRUE(readFile(path("partial.nv")).startsWith("PLACEHOLDER"));
}

TEST_F(ContainerStream, ProducerFailuresPassThroughUnchanged) {
    FileHandle output = FileHandle::createForWriting(path("failed.nv"));
    ContainerFileWriter writer(output, path("failed.nv"));
    EXPECT_EQ(archiveErrorOf([&] {
                  writer.writeEncryptedPayload(m_keys.encryptionKey.view(), [](const auto& consume) {
                      // One piece goes in first, so the failure comes while the payload is already
                      // under way. The caller must still get the producer's own error and not one
                      // of the writer's.
                      consume("piece");
                      throw ArchiveError(ArchiveError::zipWriterInvariantFailed);
                  });
              }),
              ArchiveError::zipWriterInvariantFailed);
}

TEST_F(ContainerStream, ReplaceHeaderOverwritesOnlyTheHeader) {
    testing::writeFile(path("h.nv"),
                       "CARRIER"
                       "HEADER"
                       "records");
    FileHandle output = FileHandle::forWriting(path("h.nv"));
    output.seekToEnd();
    ContainerFileWriter writer(output, path("h.nv"));

    // A header of another length would run into the records or leave old bytes before them. Seven
    // bytes for six are refused before anything is written, as the unchanged file shows.
    EXPECT_EQ(archiveErrorOf([&] { writer.replaceHeader(7, "HEADER", "LONGER!"); }), ArchiveError::invalidHeader);
    EXPECT_EQ(readFile(path("h.nv")), "CARRIERHEADERrecords");

    writer.replaceHeader(7, "HEADER", "header");
    // Replacing the header must put the write position back at the end; otherwise this text would
    // land on top of "records".
    writer.write("+tail");
    EXPECT_EQ(readFile(path("h.nv")), "CARRIERheaderrecords+tail");
}

TEST_F(ContainerStream, AppendMACCoversExactlyItsRange) {
    const QByteArray content = "CARRIER" + pattern(10'000, 5);
    testing::writeFile(path("m.nv"), content);
    FileHandle output = FileHandle::forWriting(path("m.nv"));
    output.seekToEnd();
    ContainerFileWriter writer(output, path("m.nv"));
    // Small pieces: the read-back is stitched together correctly.
    writer.appendMAC(7, 10'000, m_keys.macKey.view(), 333);

    ArchiveMessageAuthenticator expected(m_keys.macKey.view());
    // The expected value leaves out the seven carrier bytes, so a range that starts too early
    // gives another MAC.
    expected.update(content.sliced(7));
    const QByteArray file = readFile(path("m.nv"));
    ASSERT_EQ(file.size(), content.size() + 64);
    EXPECT_EQ(file.sliced(content.size()), CryptoService::finalizeMAC(expected));

    // The file now has 10,071 bytes, so this range runs past its end. The error must come without
    // a trailer being appended, or the file would grow by another 64 bytes.
    EXPECT_EQ(archiveErrorOf([&] { writer.appendMAC(7, 20'000, m_keys.macKey.view()); }),
              ArchiveError::invalidArchiveState);
    EXPECT_EQ(readFile(path("m.nv")).size(), content.size() + 64);

    CancellationToken token;
    token.cancel();
    CancellationScope scope(token);
    // The range is the one that worked above, so only the cancelled token can stop it, and again
    // nothing is appended.
    EXPECT_THROW(writer.appendMAC(7, 10'000, m_keys.macKey.view()), TaskCancelled);
    EXPECT_EQ(readFile(path("m.nv")).size(), content.size() + 64);
}

TEST(PreviewCatalogBox, AcceptsEveryCatalogReadersAccept) {
    const ContainerKeys keys = fixedKeys();
    // The content is not valid JSON and need not be: only the length is tested. The largest
    // catalog gives exactly the largest box readers take, and one byte more is refused when
    // writing.
    const QByteArray largest(CryptoService::maximumCatalogJSONLength, '{');
    const QByteArray box = ContainerFileWriter::encryptPreviewCatalog(largest, keys.encryptionKey.view());
    EXPECT_EQ(box.size(), CryptoService::maximumCatalogBoxLength);
    EXPECT_EQ(
        archiveErrorOf([&] { ContainerFileWriter::encryptPreviewCatalog(largest + '}', keys.encryptionKey.view()); }),
        ArchiveError::extractionLimitExceeded);
}

class HiddenContainer : public ContainerStream {
protected:
    // The producer hands over the pieces and returns the catalog last, so the catalog can depend
    // on everything streamed before it. The salt is a view, and the default's bytes live only
    // until the call ends.
    HiddenContainerWriteResult writeHidden(const QString& file, const QList<QByteArray>& pieces,
                                           QByteArrayView salt = QByteArray(32, 'h')) {
        return HiddenContainerWriter::write(file, CompressionLevel::fast, salt, m_keys, testing::kFastParameters,
                                            [&](const ContainerFileWriter::PieceConsumer& consume) {
                                                for (const QByteArray& piece : pieces) consume(piece);
                                                return m_catalog;
                                            });
    }
};

TEST_F(HiddenContainer, WritesACompleteContainerWithoutHint) {
    testing::writeFile(path("hidden.partial"), QByteArray(100'000, 'o'));  // replaced, not appended to
    ::chmod(QFile::encodeName(path("hidden.partial")).constData(), 0644);
    const HiddenContainerWriteResult result = writeHidden(path("hidden.partial"), m_pieces);

    const QByteArray file = readFile(path("hidden.partial"));
    EXPECT_EQ(result.containerLength, static_cast<quint64>(file.size()));
    // The mask keeps the user, group and other bits and drops Qt's separate owner bits. The file
    // was 0644 before, so the old mode must not survive the rewrite.
    EXPECT_EQ(QFileInfo(path("hidden.partial")).permissions() & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);

    const CryptoService::ParsedHeader header = CryptoService::parseHeader(file);
    // A header without a hint has 149 bytes; the bytes of a hint would come on top.
    EXPECT_EQ(header.headerLength, 149);
    EXPECT_FALSE(header.hint.has_value());
    EXPECT_EQ(header.compression, CompressionLevel::fast);
    EXPECT_EQ(header.salt, QByteArray(32, 'h'));
    EXPECT_EQ(header.argon2idParameters, testing::kFastParameters);
    EXPECT_EQ(header.mainDataLength, result.encryptedPayloadLength);
    EXPECT_EQ(header.previewCatalogLength, result.previewCatalogLength);
    EXPECT_EQ(result.previewCatalogLength, m_catalog.size() + 28);
    // Header, records, catalog box and trailer make up the whole length, with nothing in between.
    EXPECT_EQ(result.containerLength, 149 + result.encryptedPayloadLength + result.previewCatalogLength + 64);
    EXPECT_EQ(openContainer(file, 0, m_keys).payload, m_pieces.join());
}

// The keys may still be deriving while the hidden volume is read and compressed: they are asked for only
// once the first records are sealed, so the stream must be able to run ahead of them.
TEST_F(HiddenContainer, StreamsAheadOfItsKeys) {
    std::promise<void> streamed;
    std::shared_future<void> done = streamed.get_future().share();
    const auto keys = [&]() -> const ContainerKeys& {
        // The time limit turns a deadlock into a failure: a writer that asked for the keys before
        // running the producer would wait for a promise that only the producer keeps.
        if (done.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
            throw std::runtime_error("the keys were needed before the stream ran");
        return m_keys;
    };
    const HiddenContainerWriteResult result =
        HiddenContainerWriter::write(path("hidden.partial"), CompressionLevel::fast, QByteArray(32, 'h'), keys,
                                     testing::kFastParameters, [&](const ContainerFileWriter::PieceConsumer& consume) {
                                         for (const QByteArray& piece : m_pieces) consume(piece);
                                         // Set only after the last piece, so the writer has to
                                         // take in all of them, over 4 MiB, without having the
                                         // keys.
                                         streamed.set_value();
                                         return m_catalog;
                                     });
    const QByteArray file = readFile(path("hidden.partial"));
    EXPECT_EQ(result.containerLength, quint64(file.size()));
    EXPECT_EQ(openContainer(file, 0, m_keys).payload, m_pieces.join());
}

TEST_F(HiddenContainer, FinalHeaderDiffersFromThePlaceholderOnlyInLengthsAndDescriptor) {
    const QString file = path("hidden.partial");
    QByteArray placeholder;
    HiddenContainerWriter::write(file, CompressionLevel::normal, QByteArray(32, 'h'), m_keys, testing::kFastParameters,
                                 [&](const ContainerFileWriter::PieceConsumer& consume) {
                                     placeholder = readFile(file);  // nothing but the placeholder yet
                                     consume("payload");
                                     return m_catalog;
                                 });
    const QByteArray finalHeader = readFile(file).first(149);
    ASSERT_EQ(placeholder.size(), 149);
    // The header's fields by offset: 51 to 58 the payload length, 59 to 142 the descriptor, 143
    // and 144 zero without a hint, 145 to 148 the catalog length. Everything before 51 is final
    // from the start.
    EXPECT_EQ(placeholder.first(51), finalHeader.first(51));
    EXPECT_EQ(placeholder.mid(51, 8), QByteArray(8, 0));
    EXPECT_EQ(finalHeader.mid(51, 8), QByteArray::fromHex("2700000000000000"));  // 4 + 7 + 28
    // The descriptor must not keep its placeholder bytes once the lengths are known.
    EXPECT_NE(placeholder.mid(59, 84), finalHeader.mid(59, 84));
    EXPECT_EQ(placeholder.mid(143, 2), QByteArray(2, 0));
    EXPECT_EQ(finalHeader.mid(143, 2), QByteArray(2, 0));
    EXPECT_EQ(placeholder.sliced(145), QByteArray(4, 0));
    // The catalog has 40 bytes, so its box length is 68.
    EXPECT_EQ(qFromLittleEndian<quint32>(finalHeader.constData() + 145), m_catalog.size() + 28);
}

TEST_F(HiddenContainer, AppendedAfterTheOuterContainerItLinesUpWithItsDescriptor) {
    const HiddenContainerWriteResult hidden = writeHidden(path("hidden.partial"), {pattern(5'000, 7)});
    const QByteArray carrier = pattern(777, 8);
    const testing::ContainerLayout outer = writeContainer(path("vault.nv"), m_keys, m_pieces, m_catalog, carrier);
    QByteArray vault = readFile(path("vault.nv")) + readFile(path("hidden.partial"));
    // The hidden container starts right behind the outer trailer, so its offset is the sum of all
    // parts before it, the carrier included.
    const quint64 hiddenOffset = carrier.size() + outer.headerLength + outer.payloadLength + outer.catalogLength + 64;

    // The outer container is undisturbed by what follows its trailer.
    EXPECT_EQ(openContainer(vault, carrier.size(), m_keys).payload, m_pieces.join());

    const CryptoService::ParsedHeader hiddenHeader = CryptoService::parseHeader(vault.sliced(hiddenOffset));
    const CryptoService::HiddenLayout layout =
        CryptoService::validateHiddenLayout(hiddenOffset, hidden.containerLength, hiddenHeader, vault.size());
    // The last field counts missing bytes and is 0 for a whole file. The payload is one record of
    // 5,000 + 32 bytes.
    EXPECT_EQ(layout, (CryptoService::HiddenLayout{hidden.containerLength, hidden.encryptedPayloadLength, 0}));
    EXPECT_EQ(openContainer(vault, hiddenOffset, m_keys, layout.payloadLength).payload, pattern(5'000, 7));

    // Cut short, the layout still passes; the shorter region is walked and the trailer decides.
    vault.chop(200);
    const CryptoService::HiddenLayout cut =
        CryptoService::validateHiddenLayout(hiddenOffset, hidden.containerLength, hiddenHeader, vault.size());
    // The hidden container has 149 + 5,032 + 68 + 64 = 5,313 bytes. Cutting 200 removes the
    // trailer, the catalog box and the last 68 bytes of the record, so the header parsed earlier
    // still holds.
    EXPECT_EQ(cut.missingBytes, 200u);
    EXPECT_EQ(archiveErrorOf([&] { openContainer(vault, hiddenOffset, m_keys, cut.payloadLength); }),
              ArchiveError::invalidArchiveState);
}

TEST_F(HiddenContainer, FailuresLeaveClearErrors) {
    try {
        writeHidden(m_dir.filePath("missing/hidden.partial"), m_pieces);
        ADD_FAILURE();
    } catch (const SystemError& e) {
        EXPECT_EQ(e.domain(), "ArchiveEngine.Pack");
        // Code 2 is ENOENT for the missing folder, reported under the packing domain and not as a
        // plain POSIX error.
        EXPECT_EQ(e.code(), 2);
    }
    // The salt must have the 32 bytes the header holds; 16 are refused and not padded.
    EXPECT_EQ(archiveErrorOf([&] { writeHidden(path("salt.partial"), m_pieces, QByteArray(16, 's')); }),
              ArchiveError::invalidHeader);
}

}  // namespace
}  // namespace nuvra
