// The container header and the hidden descriptor, byte for byte, and every way a header is refused.

#include <gtest/gtest.h>

#include <QtEndian>

#include "Vault/Crypto/CryptoService.h"
#include "VaultTestSupport.h"

namespace nuvra {
namespace {

using testing::archiveErrorOf;
using testing::kFastParameters;

// Bytes 0 to 31, each different, so a salt that is shifted, cut or reversed cannot compare equal.
QByteArray sequentialSalt() {
    QByteArray salt(32, Qt::Uninitialized);
    for (int i = 0; i < 32; ++i) salt[i] = static_cast<char>(i);
    return salt;
}

// Every optional part is filled in with values that tell their bytes apart: the length holds the
// bytes 01 to 08, so a wrong byte order shows at once, and the hint has five characters but six
// UTF-8 bytes, so counting characters instead of bytes shows too.
CryptoService::HeaderFields sampleFields() {
    CryptoService::HeaderFields fields;
    fields.compression = CompressionLevel::max;
    fields.salt = sequentialSalt();
    fields.hint = QStringLiteral("İpucu");
    fields.mainDataLength = 0x0102030405060708ULL;
    fields.parameters = Argon2idParameters{131'072, 4, 3};
    fields.previewCatalogLength = 0xA1B2C3D4;
    return fields;
}

TEST(HeaderCodec, WritesEveryFieldAtItsOffset) {
    const QByteArray hint = QStringLiteral("İpucu").toUtf8();  // 6 bytes
    const QByteArray header = CryptoService::makeHeader(sampleFields());
    struct Field {
        const char* name;
        qsizetype offset;
        QByteArray bytes;
    };
    // The offsets add up from the field sizes: 4 + 1 + 1 + 1 puts the salt at 7, its 32 bytes put
    // the memory cost at 39, three 4-byte numbers lead to 51 and an 8-byte one to 59. The 84 bytes
    // from 59 to 142 are the hidden descriptor, left out because it differs on each call. Numbers
    // are little-endian: 131,072 is 0x00020000 and is stored as 00 00 02 00.
    const Field fields[] = {
        {"magic", 0, "NVAR"},
        {"format version", 4, QByteArray::fromHex("0b")},
        {"flags", 5, QByteArray::fromHex("01")},
        {"compression", 6, QByteArray::fromHex("03")},
        {"salt", 7, sequentialSalt()},
        {"memoryKiB", 39, QByteArray::fromHex("00000200")},
        {"iterations", 43, QByteArray::fromHex("04000000")},
        {"parallelism", 47, QByteArray::fromHex("03000000")},
        {"mainDataLength", 51, QByteArray::fromHex("0807060504030201")},
        {"hint length", 143, QByteArray::fromHex("0600")},
        {"hint", 145, hint},
        {"previewCatalogLength", 151, QByteArray::fromHex("d4c3b2a1")},
    };
    // 149 bytes are fixed, 145 before the hint and 4 after it, so this header has 155. The size is
    // asserted first because mid() returns fewer bytes past the end instead of failing.
    ASSERT_EQ(header.size(), 149 + hint.size());
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(header.mid(f.offset, f.bytes.size()).toHex(), f.bytes.toHex());
    }
}

TEST(HeaderCodec, RoundTripsThroughTheParser) {
    const QByteArray header = CryptoService::makeHeader(sampleFields());
    // Bytes that run past the header do not change its length.
    const CryptoService::ParsedHeader parsed = CryptoService::parseHeader(header + QByteArray(500, 'x'));
    EXPECT_EQ(parsed.formatVersion, 11);
    EXPECT_TRUE(parsed.isEncrypted);
    EXPECT_EQ(parsed.compression, CompressionLevel::max);
    EXPECT_EQ(parsed.salt, sequentialSalt());
    // The parser hands the descriptor on still sealed; opening it takes a password and is a
    // separate call.
    EXPECT_EQ(parsed.hiddenDescriptorBlob, header.mid(59, 84));
    EXPECT_EQ(parsed.hint, QStringLiteral("İpucu"));
    // 155, not 655: the length comes from the fields, and callers can pass more of the file than
    // the header.
    EXPECT_EQ(parsed.headerLength, header.size());
    EXPECT_EQ(parsed.argon2idParameters, (Argon2idParameters{131'072, 4, 3}));
    EXPECT_EQ(parsed.previewCatalogLength, 0xA1B2C3D4u);
    EXPECT_EQ(parsed.mainDataLength, 0x0102030405060708ULL);
}

TEST(HeaderCodec, CompressionByteFollowsTheLevel) {
    const std::pair<CompressionLevel, char> levels[] = {
        {CompressionLevel::fast, 1}, {CompressionLevel::normal, 2}, {CompressionLevel::max, 3}};
    for (const auto& [level, byte] : levels) {
        CryptoService::HeaderFields fields = sampleFields();
        fields.compression = level;
        const QByteArray header = CryptoService::makeHeader(fields);
        // Checking the raw byte as well as the parsed level catches a writer and parser that agree
        // on a wrong number.
        EXPECT_EQ(header[6], byte);
        EXPECT_EQ(CryptoService::parseHeader(header).compression, level);
    }
}

TEST(HeaderCodec, HintLengthsAndTheirLimit) {
    struct Row {
        const char* name;
        std::optional<QString> hint;
        qsizetype headerLength;  // 0: refused
        std::optional<QString> parsedHint;
    };
    // The limit is 2,048 UTF-8 bytes, not characters: 1,024 two-byte characters just fit and give
    // 149 + 2,048 = 2,197, while 1,025 make 2,050 bytes and are refused. The byte-order mark takes
    // three bytes, so with five letters the header has 149 + 8 = 157. An empty hint is written
    // like a missing one, so it comes back as nothing and not as an empty string.
    const Row rows[] = {
        {"no hint", std::nullopt, 149, std::nullopt},
        {"empty hint is no hint", QString(), 149, std::nullopt},
        {"2,048 bytes", QString(2'048, 'h'), 2'197, QString(2'048, 'h')},
        {"2,048 bytes of two-byte characters", QString(1'024, QChar(0x00E7)), 2'197, QString(1'024, QChar(0x00E7))},
        {"2,049 bytes", QString(2'049, 'h'), 0, std::nullopt},
        {"1,025 two-byte characters", QString(1'025, QChar(0x00E7)), 0, std::nullopt},
        {"leading byte-order mark kept", QStringLiteral("\uFEFFipucu"), 157, QStringLiteral("\uFEFFipucu")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CryptoService::HeaderFields fields = sampleFields();
        fields.hint = row.hint;
        if (row.headerLength == 0) {
            EXPECT_EQ(archiveErrorOf([&] { CryptoService::makeHeader(fields); }), ArchiveError::invalidHeader);
            continue;
        }
        const QByteArray header = CryptoService::makeHeader(fields);
        EXPECT_EQ(header.size(), row.headerLength);
        EXPECT_EQ(CryptoService::parseHeader(header).hint, row.parsedHint);
    }
}

TEST(HeaderCodec, UnencryptedHeaderIsSevenBytes) {
    CryptoService::HeaderFields fields = sampleFields();
    fields.isEncrypted = false;
    const QByteArray header = CryptoService::makeHeader(fields);
    // The magic, version 11, flags 0 and compression 3. The salt, hint and lengths are still set
    // in the fields, but an unencrypted header ends before them.
    EXPECT_EQ(header.toHex(), QByteArray("4e5641520b0003"));

    const CryptoService::ParsedHeader parsed = CryptoService::parseHeader(header);
    EXPECT_FALSE(parsed.isEncrypted);
    EXPECT_EQ(parsed.headerLength, 7);
    EXPECT_FALSE(parsed.salt.has_value());
    EXPECT_FALSE(parsed.hiddenDescriptorBlob.has_value());
    EXPECT_FALSE(parsed.hint.has_value());
    // The parsed parameters fall back to the defaults, not to the 131,072 KiB set in the fields,
    // since none are stored.
    EXPECT_EQ(parsed.argon2idParameters, CryptoService::argon2idParameters);
    EXPECT_EQ(parsed.previewCatalogLength, 0u);
    EXPECT_EQ(parsed.mainDataLength, 0u);
}

TEST(HeaderCodec, WriterRefusesBadSaltsAndParameters) {
    struct Row {
        const char* name;
        std::function<void(CryptoService::HeaderFields&)> change;
    };
    // Each row breaks one rule and leaves the rest valid. The numeric ones sit one step outside
    // the accepted ranges, which are 32,768 to 262,144 KiB of memory, 2 to 8 passes and 1 to 8
    // lanes.
    const Row rows[] = {
        {"no salt", [](auto& f) { f.salt.reset(); }},
        {"31-byte salt", [](auto& f) { f.salt = QByteArray(31, 's'); }},
        {"33-byte salt", [](auto& f) { f.salt = QByteArray(33, 's'); }},
        {"memory below range",
         [](auto& f) {
             f.parameters = Argon2idParameters{32'767, 3, 2};
         }},
        {"memory above range",
         [](auto& f) {
             f.parameters = Argon2idParameters{262'145, 3, 2};
         }},
        {"one pass",
         [](auto& f) {
             f.parameters = Argon2idParameters{65'536, 1, 2};
         }},
        {"nine passes",
         [](auto& f) {
             f.parameters = Argon2idParameters{65'536, 9, 2};
         }},
        {"no lanes",
         [](auto& f) {
             f.parameters = Argon2idParameters{65'536, 3, 0};
         }},
        {"nine lanes",
         [](auto& f) {
             f.parameters = Argon2idParameters{65'536, 3, 9};
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Fresh fields for each row, so that one row's change cannot cause the next row's refusal.
        CryptoService::HeaderFields fields = sampleFields();
        row.change(fields);
        EXPECT_EQ(archiveErrorOf([&] { CryptoService::makeHeader(fields); }), ArchiveError::invalidHeader);
    }
    // Leaving the parameters out is not an error: the writer stores the defaults, and the parser
    // reads them back.
    CryptoService::HeaderFields defaults = sampleFields();
    defaults.parameters.reset();
    EXPECT_EQ(CryptoService::parseHeader(CryptoService::makeHeader(defaults)).argon2idParameters,
              (Argon2idParameters{65'536, 3, 2}));
}

// A valid encrypted header with one change applied to its bytes.
QByteArray craftedHeader(const std::function<void(QByteArray&)>& change) {
    // The three-byte hint fixes the offsets the rows below rely on: hint at 145 to 147, catalog
    // length at 148 to 151, 152 bytes in all. Changing the hint moves them.
    CryptoService::HeaderFields fields = sampleFields();
    fields.hint = QStringLiteral("abc");
    QByteArray header = CryptoService::makeHeader(fields);
    // Applied to the finished bytes, since the writer would refuse most of these values itself.
    change(header);
    return header;
}

// Overwrites four bytes in place and never grows the array, so offset + 4 must lie within it.
void putU32(QByteArray& bytes, qsizetype offset, quint32 value) { qToLittleEndian(value, bytes.data() + offset); }

TEST(HeaderCodec, ParserFailuresInFieldOrder) {
    using Code = ArchiveError::Code;
    struct Row {
        const char* name;
        QByteArray bytes;
        std::optional<Code> error;  // nothing: parses
    };
    // Rows with two faults show which check comes first: a wrong magic wins over a wrong version,
    // and a bad compression byte wins over version 12. The cuts each end inside one field: 38
    // bytes is one short of the salt's end at 39, 144 keeps one of the two hint length bytes, and
    // 147 keeps two of the three hint bytes. Flags 0x02 parses from seven bytes alone, so that bit
    // does not ask for the encrypted fields. The last rows put malformed UTF-8 in the hint, which
    // is refused and not replaced by substitute characters.
    const Row rows[] = {
        {"empty", QByteArray(), ArchiveError::invalidHeader},
        {"six bytes", QByteArray("NVAR\x0b\x01", 6), ArchiveError::invalidHeader},
        {"wrong magic", craftedHeader([](auto& h) { h[3] = 'X'; }), ArchiveError::invalidHeader},
        {"wrong magic and version", craftedHeader([](auto& h) { h[0] = 'n', h[4] = 12; }), ArchiveError::invalidHeader},
        {"compression 0 before version 12", craftedHeader([](auto& h) { h[6] = 0, h[4] = 12; }),
         ArchiveError::unsupportedCompression},
        {"compression 4", craftedHeader([](auto& h) { h[6] = 4; }), ArchiveError::unsupportedCompression},
        {"version 12", craftedHeader([](auto& h) { h[4] = 12; }), ArchiveError::unsupportedArchiveFormatVersion},
        {"version 10", craftedHeader([](auto& h) { h[4] = 10; }), ArchiveError::unsupportedArchiveFormatVersion},
        {"unencrypted 7 bytes", QByteArray("NVAR\x0b\x00\x01", 7), std::nullopt},
        {"flags 0x02 is unencrypted", QByteArray("NVAR\x0b\x02\x02", 7), std::nullopt},
        {"flags 0xff is encrypted", craftedHeader([](auto& h) { h[5] = '\xff'; }), std::nullopt},
        {"encrypted, salt cut short", craftedHeader([](auto& h) { h.truncate(38); }), ArchiveError::invalidHeader},
        {"memory 32,767", craftedHeader([](auto& h) { putU32(h, 39, 32'767); }), ArchiveError::invalidHeader},
        {"memory 262,145", craftedHeader([](auto& h) { putU32(h, 39, 262'145); }), ArchiveError::invalidHeader},
        {"1 pass", craftedHeader([](auto& h) { putU32(h, 43, 1); }), ArchiveError::invalidHeader},
        {"9 passes", craftedHeader([](auto& h) { putU32(h, 43, 9); }), ArchiveError::invalidHeader},
        {"0 lanes", craftedHeader([](auto& h) { putU32(h, 47, 0); }), ArchiveError::invalidHeader},
        {"9 lanes", craftedHeader([](auto& h) { putU32(h, 47, 9); }), ArchiveError::invalidHeader},
        {"lower bounds", craftedHeader([](auto& h) { putU32(h, 39, 32'768), putU32(h, 43, 2), putU32(h, 47, 1); }),
         std::nullopt},
        {"upper bounds", craftedHeader([](auto& h) { putU32(h, 39, 262'144), putU32(h, 43, 8), putU32(h, 47, 8); }),
         std::nullopt},
        {"cut inside the descriptor", craftedHeader([](auto& h) { h.truncate(100); }), ArchiveError::invalidHeader},
        {"cut before the hint length", craftedHeader([](auto& h) { h.truncate(144); }), ArchiveError::invalidHeader},
        {"hint longer than the bytes", craftedHeader([](auto& h) { h.truncate(147); }), ArchiveError::invalidHeader},
        {"catalog length cut short", craftedHeader([](auto& h) { h.chop(1); }), ArchiveError::invalidHeader},
        {"hint not UTF-8", craftedHeader([](auto& h) { h[146] = '\xff'; }), ArchiveError::invalidHeader},
        {"hint ends inside a character", craftedHeader([](auto& h) { h[147] = '\xc3'; }), ArchiveError::invalidHeader},
        {"hint holds an overlong encoding",
         craftedHeader([](auto& h) { h.replace(145, 2, QByteArray("\xc0\xaf", 2)); }), ArchiveError::invalidHeader},
        {"hint holds an encoded surrogate",
         craftedHeader([](auto& h) { h.replace(145, 3, QByteArray("\xed\xa0\x80", 3)); }), ArchiveError::invalidHeader},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // An empty result means that no archive error was thrown, which is what the rows without a
        // code expect.
        EXPECT_EQ(archiveErrorOf([&] { CryptoService::parseHeader(row.bytes); }), row.error);
    }
}

TEST(HeaderCodec, EveryHeaderSealsItsDescriptorAnew) {
    CryptoService::HeaderFields fields = sampleFields();
    // Sealing with a password derives a key for each header, so cheap parameters keep the test
    // quick.
    fields.parameters = kFastParameters;
    // The empty password stands for a vault without a hidden volume. Its descriptor must change
    // from call to call just as a real one does, or comparing headers would tell the two kinds
    // apart.
    for (const QString& hiddenPassword : {QString(), QStringLiteral("gizli")}) {
        SCOPED_TRACE(hiddenPassword.toStdString());
        fields.hiddenPassword = hiddenPassword;
        fields.hiddenOffset = 4'000;
        fields.hiddenLength = 1'000;
        const QByteArray first = CryptoService::makeHeader(fields);
        const QByteArray second = CryptoService::makeHeader(fields);
        ASSERT_EQ(first.size(), second.size());
        // Only bytes 59 to 142 may differ between two headers made from the same fields;
        // everything before and after them must match.
        EXPECT_EQ(first.first(59), second.first(59));
        EXPECT_NE(first.mid(59, 84), second.mid(59, 84));
        EXPECT_EQ(first.sliced(143), second.sliced(143));
    }
}

// Seals and opens descriptors with one salt and one set of cheap parameters, so within these
// helpers the password alone decides whether a descriptor opens. Tests that need another salt,
// version or parameter set call CryptoService directly.
class HiddenDescriptor : public ::testing::Test {
protected:
    const QByteArray m_salt = sequentialSalt();

    std::optional<CryptoService::HiddenVolumeLocation> open(QByteArrayView descriptor, const QString& password) {
        return CryptoService::openHiddenDescriptor(descriptor, password, m_salt, kFastParameters,
                                                   CryptoService::formatVersion);
    }
    QByteArray seal(const QString& password, quint64 offset, quint64 length) {
        return CryptoService::makeHiddenDescriptor(m_salt, password, offset, length, kFastParameters);
    }
};

TEST_F(HiddenDescriptor, OpensOnlyWithItsPassword) {
    const QByteArray descriptor = seal(QStringLiteral("gizli şifre"), 123'456, 789);
    // 56 bytes of plaintext plus the 12-byte nonce and 16-byte tag of AES-GCM.
    ASSERT_EQ(descriptor.size(), 84);
    EXPECT_EQ(open(descriptor, QStringLiteral("gizli şifre")), (CryptoService::HiddenVolumeLocation{123'456, 789}));
    // A wrong password is an ordinary answer, not an error: the result is empty and nothing is
    // thrown.
    EXPECT_EQ(open(descriptor, QStringLiteral("ana şifre")), std::nullopt);
    // Another salt or other parameters give another key.
    EXPECT_EQ(CryptoService::openHiddenDescriptor(descriptor, QStringLiteral("gizli şifre"), QByteArray(32, 'z'),
                                                  kFastParameters, 11),
              std::nullopt);
}

TEST_F(HiddenDescriptor, SealedPlaintextIsMagicOffsetLengthAndRandomTail) {
    const SecureBytes material = SecureBytes::copyOf("gizli");
    // The same derivation as in sealing, repeated by hand: 96 bytes are derived and the first 32
    // are the descriptor's key. Changing either number makes existing descriptors impossible to
    // open.
    const SecureBytes derived = CryptoService::deriveKey(material, m_salt, kFastParameters, 96);
    const QByteArray descriptor = seal(QStringLiteral("gizli"), 0x1122334455667788ULL, 0x99);
    const QByteArray plaintext = AesGcmCipher(derived.view().first(32)).open(SealedBox::fromCombined(descriptor));
    ASSERT_EQ(plaintext.size(), 56);
    EXPECT_EQ(plaintext.first(8), "NVHDESC1");
    // Offset and length follow the 8-byte magic as little-endian 64-bit numbers, so 0x99 becomes
    // 99 and seven zero bytes. That takes up 24 of the 56 bytes; the remaining 32 are the random
    // tail, which has no fixed value to compare.
    EXPECT_EQ(plaintext.mid(8, 16).toHex(), "88776655443322119900000000000000");
}

TEST_F(HiddenDescriptor, IsRandomWithoutAHiddenVolume) {
    // None of these derive a key; the bytes are random and open with no password.
    for (const QByteArray& descriptor :
         {seal(QString(), 500, 1'000), seal(QStringLiteral("gizli"), 500, 0), seal(QString(), 0, 0)}) {
        // A missing password or a length of 0 is each enough to get random bytes, and the size
        // stays 84, so the header layout is the same with and without a hidden volume.
        ASSERT_EQ(descriptor.size(), 84);
        EXPECT_EQ(open(descriptor, QStringLiteral("gizli")), std::nullopt);
    }
    // Two calls must differ; a constant filler would give away that there is no hidden volume.
    EXPECT_NE(seal(QString(), 0, 0), seal(QString(), 0, 0));
}

TEST_F(HiddenDescriptor, ShortLengthsAndBadBlobsOpenToNothing) {
    // The length has to be greater than 64: 64 opens to nothing even with the right password, and
    // 65 comes back as it was sealed.
    EXPECT_EQ(open(seal(QStringLiteral("p"), 10, 64), QStringLiteral("p")), std::nullopt);
    EXPECT_EQ(open(seal(QStringLiteral("p"), 10, 65), QStringLiteral("p")),
              (CryptoService::HiddenVolumeLocation{10, 65}));
    // An unencrypted header parses with no descriptor at all, and that absence also opens to
    // nothing.
    EXPECT_EQ(CryptoService::openHiddenDescriptor(std::nullopt, QStringLiteral("p"), m_salt, kFastParameters, 11),
              std::nullopt);
    // One byte less and one byte more than the 84 a descriptor has.
    EXPECT_EQ(open(QByteArray(83, 0), QStringLiteral("p")), std::nullopt);
    EXPECT_EQ(open(QByteArray(85, 0), QStringLiteral("p")), std::nullopt);

    // A box of the right size whose plaintext is not a descriptor.
    const SecureBytes material = SecureBytes::copyOf("p");
    // The very key that the password "p" leads to, so the box below decrypts and passes its tag
    // check, and only the check of the magic can turn it down.
    const SecureBytes key = CryptoService::deriveKey(material, m_salt, kFastParameters, 96).mid(0, 32);
    // 8 + 48 bytes match the real plaintext's 56, and the magic differs in its last digit alone.
    QByteArray wrongMagic = QByteArray("NVHDESC2") + QByteArray(48, '\x7f');
    EXPECT_EQ(open(AesGcmCipher(key.view()).seal(wrongMagic), QStringLiteral("p")), std::nullopt);
}

TEST_F(HiddenDescriptor, RefusesUnsupportedVersionsAndEmptyPasswords) {
    const QByteArray descriptor = seal(QStringLiteral("p"), 10, 100);
    EXPECT_EQ(archiveErrorOf([&] {
                  // The version is passed directly because the fixture's helper always uses the
                  // current one. Unlike a wrong password, an unknown version throws, so callers
                  // can tell the two apart.
                  CryptoService::openHiddenDescriptor(descriptor, QStringLiteral("p"), m_salt, kFastParameters, 12);
              }),
              ArchiveError::unsupportedArchiveFormatVersion);
    // An empty password is refused with an error on opening, although sealing accepts it as the
    // sign that there is no hidden volume.
    EXPECT_EQ(archiveErrorOf([&] { open(descriptor, QString()); }), ArchiveError::passwordRequired);
    EXPECT_EQ(
        archiveErrorOf([&] {
            // 1,024 KiB lies under the 32,768 minimum; sealing checks the range just as the header
            // writer does.
            CryptoService::makeHiddenDescriptor(m_salt, QStringLiteral("p"), 1, 100, Argon2idParameters{1'024, 3, 2});
        }),
        ArchiveError::invalidHeader);
}

TEST(HiddenLayout, MeasuresTheHiddenContainerAgainstTheFile) {
    // Filled in by hand, without any header bytes, because the layout check works from the lengths
    // alone.
    CryptoService::ParsedHeader header;
    header.isEncrypted = true;
    header.headerLength = 149;
    header.previewCatalogLength = 100;  // overhead 149 + 100 + 64 = 313
    using Layout = CryptoService::HiddenLayout;
    // The container starts at start and claims declared bytes in a file of fileSize bytes;
    // mainDataLength is what its own header says its data takes.
    struct Row {
        const char* name;
        quint64 start, declared, mainDataLength, fileSize;
        std::optional<Layout> layout;  // nothing: invalidArchiveState
    };
    // The expected layout holds the bytes available, the data left after the 313 of overhead, and
    // the shortfall. With a file of 2,300 bytes, 2,300 - 1,000 leaves 1,300 of the declared 1,313,
    // so the data is 1,300 - 313 = 987 and 13 are missing. When the container fits in the file,
    // its data must equal mainDataLength exactly, so 999 and 1,001 are refused against 1,000,
    // while 0 skips that comparison. A container of just the overhead is accepted with no data,
    // and one byte less is refused.
    const Row rows[] = {
        {"exact", 1'000, 1'313, 1'000, 2'313, Layout{1'313, 1'000, 0}},
        {"mainDataLength 0", 1'000, 1'313, 0, 2'313, Layout{1'313, 1'000, 0}},
        {"runs past the end, shorter region", 1'000, 1'313, 1'000, 2'300, Layout{1'300, 987, 13}},
        {"declared equals available", 1'000, 1'313, 1'000, 2'313, Layout{1'313, 1'000, 0}},
        {"region too long inside the file", 1'000, 1'313, 999, 2'313, std::nullopt},
        {"region too short inside the file", 1'000, 1'313, 1'001, 2'313, std::nullopt},
        {"file continues after the container", 1'000, 1'313, 1'000, 5'000, Layout{1'313, 1'000, 0}},
        {"declared length 0", 1'000, 0, 0, 5'000, std::nullopt},
        {"start at the end", 5'000, 1'313, 1'000, 5'000, std::nullopt},
        {"start past the end", 6'000, 1'313, 1'000, 5'000, std::nullopt},
        {"ends before its overhead", 1'000, 312, 0, 5'000, std::nullopt},
        {"only the overhead", 1'000, 313, 0, 5'000, Layout{313, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The header is shared by the rows, so this field has to be set again for each of them.
        header.mainDataLength = row.mainDataLength;
        if (row.layout) {
            EXPECT_EQ(CryptoService::validateHiddenLayout(row.start, row.declared, header, row.fileSize), *row.layout);
        } else {
            EXPECT_EQ(archiveErrorOf(
                          [&] { CryptoService::validateHiddenLayout(row.start, row.declared, header, row.fileSize); }),
                      ArchiveError::invalidArchiveState);
        }
    }
    // Comes last because it spoils the shared header. A negative length is reported as a bad
    // header, not as a bad archive state; converted to an unsigned number it would turn into a
    // huge overhead.
    header.headerLength = -1;
    EXPECT_EQ(archiveErrorOf([&] { CryptoService::fixedOverhead(header); }), ArchiveError::invalidHeader);
}

}  // namespace
}  // namespace nuvra
