// Known-answer tests of the primitives under the container: HMAC-SHA-512, AES-256-GCM and Argon2id.

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include "Vault/Crypto/AesGcmCipher.h"
#include "Vault/Crypto/ArchiveMessageAuthenticator.h"
#include "Vault/Crypto/CryptoService.h"
#include "Vault/SecureBytes.h"

namespace nuvra {
namespace {

// fromHex skips characters that are not hex digits, so a typing error in a vector shows up as a
// wrong or shorter value and not as an error here.
QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// One known answer for the MAC. Key and data are raw bytes, while the tag stays in hex so that it
// can be compared with the source.
struct HmacVector {
    const char* source;
    QByteArray key;
    QByteArray data;
    const char* tag;  // hex; shorter than 64 bytes where the source truncates
};

// The vectors include keys of 131 bytes, longer than the 128-byte block of SHA-512. HMAC hashes
// such a key before using it, a path the shorter keys do not reach.
TEST(HmacSha512, MatchesPublishedVectors) {
    const HmacVector vectors[] = {
        {"RFC 4231 4.2", QByteArray(20, '\x0b'), "Hi There",
         "87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cdedaa833b7d6b8a702038b274eaea3f4e4be9d914eeb61"
         "f1702e696c203a126854"},
        {"RFC 4231 4.3", "Jefe", "what do ya want for nothing?",
         "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8f0e6fdcaeab1a34d4a6"
         "b"
         "4b636e070a38bce737"},
        {"RFC 4231 4.4", QByteArray(20, '\xaa'), QByteArray(50, '\xdd'),
         "fa73b0089d56a284efb0f0756c890be9b1b5dbdd8ee81a3655f83e33b2279d39bf3e848279a722c806b485a47e67c807b946a337bee89"
         "4"
         "2674278859e13292fb"},
        {"RFC 4231 4.5", hex("0102030405060708090a0b0c0d0e0f10111213141516171819"), QByteArray(50, '\xcd'),
         "b0ba465637458c6990e5a8c5f61d4af7e576d97ff94b872de76f8050361ee3dba91ca5c11aa25eb4d679275cc5788063a5f19741120c4"
         "f"
         "2de2adebeb10a298dd"},
        {"RFC 4231 4.6 (truncated to 128 bits)", QByteArray(20, '\x0c'), "Test With Truncation",
         "415fad6271580a531d4179bc891d87a6"},
        {"RFC 4231 4.7", QByteArray(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "80b24263c7c1a3ebb71493c1dd7be8b49b46d1f41b4aeec1121b013783f8f3526b56d037e05f2598bd0fd2215d6a1e5295e64f73f63f0"
         "a"
         "ec8b915a985d786598"},
        {"RFC 4231 4.8", QByteArray(131, '\xaa'),
         "This is a test using a larger than block-size key and a larger than block-size data. The key needs to be "
         "hashed before being used by the HMAC algorithm.",
         "e37b6a775dc87dbaa4dfa9f96e5e3ffddebd71f8867289865df5a32d20cdc944b6022cac3c4982b10d5eeb55c3e4de15134676fb6de04"
         "4"
         "6065c97440fa8c6a58"},
    };
    for (const HmacVector& v : vectors) {
        SCOPED_TRACE(v.source);
        // Its length decides how much of the tag is compared: 64 bytes for the full vectors, 16
        // for the truncated one.
        const QByteArray expected = hex(v.tag);
        ArchiveMessageAuthenticator mac(v.key);
        mac.update(v.data);
        // Both sides are turned into hex so that a failure prints readable values.
        EXPECT_EQ(CryptoService::finalizeMAC(mac).first(expected.size()).toHex(), expected.toHex());

        // Fed in uneven pieces, the running state gives the same tag.
        ArchiveMessageAuthenticator pieces(v.key);
        // Steps of 7 do not line up with the 128-byte block. The 8 bytes of "Hi There" arrive as 7
        // and 1, since mid stops at the end of the data.
        for (qsizetype at = 0; at < v.data.size(); at += 7) pieces.update(v.data.mid(at, 7));
        EXPECT_EQ(CryptoService::finalizeMAC(pieces).first(expected.size()).toHex(), expected.toHex());
    }
}

// finalizeMAC must work without using up the running state, so that a caller can read a tag and go
// on feeding data. The two pieces together are the message of RFC 4231 4.3, so the last tag is a
// published one.
TEST(HmacSha512, FinalizingLeavesTheRunningStateUsable) {
    ArchiveMessageAuthenticator mac("Jefe");
    mac.update("what do ya want ");
    const QByteArray early = CryptoService::finalizeMAC(mac);
    EXPECT_EQ(CryptoService::finalizeMAC(mac), early);  // reading twice changes nothing
    mac.update("for nothing?");
    EXPECT_EQ(CryptoService::finalizeMAC(mac).toHex(),
              "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8f0e6fdcaeab1a3"
              "4d4a6b4b636e070a38bce737");
}

// All fields but the source are lower-case hex, because the plaintext is compared directly with
// the output of toHex, which is lower case.
struct GcmVector {
    const char* source;
    const char* key;
    const char* nonce;
    const char* plaintext;
    const char* ciphertext;
    const char* tag;
};

// The AES-256 cases with 96-bit IVs and no associated data from McGrew and Viega, "The Galois/Counter
// Mode of Operation (GCM)", appendix B.
const GcmVector kGcmVectors[] = {
    {"McGrew-Viega GCM test case 13", "0000000000000000000000000000000000000000000000000000000000000000",
     "000000000000000000000000", "", "", "530f8afbc74536b9a963b4f1c4cb738b"},
    {"McGrew-Viega GCM test case 14", "0000000000000000000000000000000000000000000000000000000000000000",
     "000000000000000000000000", "00000000000000000000000000000000", "cea7403d4d606b6e074ec5d3baf39d18",
     "d0d1c8a799996bf0265b98b5d48ab919"},
    {"McGrew-Viega GCM test case 15", "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308",
     "cafebabefacedbaddecaf888",
     "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657"
     "ba637b391aafd255",
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0a"
     "bcc9f662898015ad",
     "b094dac5d93471bdec1a502270e3cc6c"},
};

// For each vector, first opens the published box, then flips single bits across nonce, ciphertext
// and tag. Each damaged box must fail with the authentication error; another SystemError code does
// not pass.
TEST(AesGcm, OpensPublishedVectorsAndRefusesAnyChangedBit) {
    for (const GcmVector& v : kGcmVectors) {
        SCOPED_TRACE(v.source);
        AesGcmCipher cipher(hex(v.key));
        // The combined form is the 12-byte nonce, the ciphertext and the 16-byte tag. With an
        // empty plaintext that is 28 bytes.
        const QByteArray combined = hex(v.nonce) + hex(v.ciphertext) + hex(v.tag);
        EXPECT_EQ(cipher.open(SealedBox::fromCombined(combined)).toHex(), QByteArray(v.plaintext));

        // 13 shares no factor with 8, so the flips move through all bit positions of a byte: bit 0
        // is byte 0 bit 0, bit 13 is byte 1 bit 5, bit 26 is byte 3 bit 2.
        for (qsizetype bit = 0; bit < combined.size() * 8; bit += 13) {
            QByteArray damaged = combined;
            damaged[bit / 8] = static_cast<char>(damaged[bit / 8] ^ (1 << (bit % 8)));
            try {
                cipher.open(SealedBox::fromCombined(damaged));
                // Reached when open accepts the damaged box instead of throwing.
                ADD_FAILURE() << "bit " << bit << " went unnoticed";
            } catch (const SystemError& e) {
                EXPECT_TRUE(AesGcmCipher::isError(e, AesGcmCipher::authenticationFailure));
            }
        }
    }
}

// Sealing the same text twice under one key must give two nonces, because repeating a nonce breaks
// both the secrecy and the authentication of GCM. The sizes cover an empty text, a single byte and
// a long text.
TEST(AesGcm, SealsWithFreshNoncesThatOpenAgain) {
    AesGcmCipher cipher(hex(kGcmVectors[2].key));
    for (const QByteArray& plaintext : {QByteArray(), QByteArray("x"), QByteArray(100'000, 'p')}) {
        const QByteArray first = cipher.seal(plaintext);
        const QByteArray second = cipher.seal(plaintext);
        // An assertion that stops the test, since the next line takes the first 12 bytes, the
        // nonce. The 28 extra bytes are 12 of nonce and 16 of tag.
        ASSERT_EQ(first.size(), plaintext.size() + 28);
        EXPECT_NE(first.first(12), second.first(12));
        EXPECT_EQ(cipher.open(SealedBox::fromCombined(first)), plaintext);
        EXPECT_EQ(cipher.open(SealedBox::fromCombined(second)), plaintext);
    }
}

TEST(AesGcm, RefusesWrongSizes) {
    try {
        // One byte short of an AES-256 key, so the constructor has to throw.
        AesGcmCipher cipher(QByteArray(31, 'k'));
        ADD_FAILURE();
    } catch (const SystemError& e) {
        EXPECT_TRUE(AesGcmCipher::isError(e, AesGcmCipher::incorrectKeySize));
    }
    try {
        // 27 bytes cannot hold a 12-byte nonce and a 16-byte tag. The check after this block takes
        // 28, the smallest valid box, whose ciphertext is empty.
        CryptoService::sealedBox(QByteArray(27, 0));
        ADD_FAILURE();
    } catch (const SystemError& e) {
        EXPECT_TRUE(AesGcmCipher::isError(e, AesGcmCipher::incorrectParameterSize));
    }
    EXPECT_EQ(CryptoService::sealedBox(QByteArray(28, 0)).ciphertext().size(), 0);
}

struct Argon2Vector {
    const char* password;
    // In the order memory in KiB, passes, lanes. {65'536, 3, 2} corresponds to -m 16 -t 3 -p 2 of
    // the tool, as 2^16 = 65,536.
    Argon2idParameters parameters;
    // In bytes; the hex output has twice as many digits, 192 for 96 bytes.
    qsizetype outputLength;
    const char* output;
};

// Pinned outputs of the reference `argon2` command-line tool (argon2 20171227, Debian), made with
//   echo -n PASSWORD | argon2 0123456789abcdef0123456789abcdef -id -t T -m log2(KiB) -p P -l L -r
const Argon2Vector kArgon2Vectors[] = {
    {"pw",
     {65'536, 3, 2},
     96,
     "db55257eb0d7917048b96f5d211ec01dcb72d6f32ee008057efb916f126c0e79edc1bb549bfa3aeb5001530f2a47afb38278510563f544f4"
     "71427c39594d44a244b9b789f0f525648cc63b9860857c7c1c5e3916667a1e12910f652e2174c286"},
    {"correct horse battery staple",
     {32'768, 2, 1},
     96,
     "ded06642110255cfbf2d8d116b755a2f324c68e282138080aaeb0c82614f54e21652b8173cebd735dc490725068850ed0724e3eb429c3404"
     "631a9f6292f9e8169833b1ff315e5c73bd6471367065301b2761c9cf66599ec6df5eae96adda13ec"},
    {"şifre",
     {32'768, 2, 4},
     96,
     "a56f1c88e1168a31cb0e131b26f9bb324f3be913e0da6cff722f88710549a2d3df28bd22af732bcafc935f242e94880d8d8e4456887349f4"
     "27cff4f6ca364e1fdf3e5f153dc2b52554dcbb2d39d00d9797c4ead8a421e02c90d4f60d7b4cde19"},
    // The output length is an input: 32 bytes are not the first 32 of the 96.
    {"pw", {65'536, 3, 2}, 32, "e4f4882ee5a2345afda506f0fdbc82e5b083ae0f86b117346150ccf859ffa3b4"},
};
// Used as 32 ASCII bytes and not decoded from hex, because the tool also takes its salt argument
// as plain text.
const QByteArray kArgon2Salt = "0123456789abcdef0123456789abcdef";

TEST(Argon2id, MatchesTheReferenceTool) {
    for (const Argon2Vector& v : kArgon2Vectors) {
        SCOPED_TRACE(v.password);
        // The password's bytes go in as they are, without a terminating zero. "şifre" is six
        // bytes, as ş takes two in UTF-8.
        const SecureBytes material = SecureBytes::copyOf(QByteArray(v.password));
        const SecureBytes output = CryptoService::deriveKey(material, kArgon2Salt, v.parameters, v.outputLength);
        EXPECT_EQ(output.view().toByteArray().toHex(), QByteArray(v.output));
    }
}

// Repeats the comparison live with three lanes, a value the pinned vectors do not use. Without the
// tool the test is skipped and does not fail.
TEST(Argon2id, AgreesWithTheInstalledToolWhenPresent) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("argon2"));
    if (tool.isEmpty()) GTEST_SKIP() << "argon2 tool not installed";
    QProcess process;
    // -m takes the power of two, so 15 means 32,768 KiB, matching {32'768, 2, 3} below. -r prints
    // just the raw hash in hex.
    process.start(tool, {QString::fromLatin1(kArgon2Salt), "-id", "-t", "2", "-m", "15", "-p", "3", "-l", "96", "-r"});
    // Written without a newline, which would become part of the password.
    process.write("tool check");
    // The tool reads its password until end of input, so it would keep waiting if the channel
    // stayed open.
    process.closeWriteChannel();
    // Also false when the tool could not start. Stopping here keeps a missing output from being
    // compared as if it were a hash.
    ASSERT_TRUE(process.waitForFinished(30'000));
    const QByteArray expected = process.readAllStandardOutput().trimmed();

    const SecureBytes material = SecureBytes::copyOf(QByteArray("tool check"));
    const SecureBytes output = CryptoService::deriveKey(material, kArgon2Salt, {32'768, 2, 3}, 96);
    EXPECT_EQ(output.view().toByteArray().toHex(), expected);
}

// The tags differ in the last byte alone, so a comparison that left out the end would be caught.
// Different lengths count as unequal, and two empty values as equal.
TEST(CryptoPrimitives, ConstantTimeEquals) {
    QByteArray tag(64, '\x5a');
    QByteArray lastDiffers = tag;
    lastDiffers[63] = '\x5b';
    EXPECT_TRUE(CryptoService::constantTimeEquals(tag, tag));
    EXPECT_FALSE(CryptoService::constantTimeEquals(tag, lastDiffers));
    EXPECT_FALSE(CryptoService::constantTimeEquals(tag, tag.first(63)));
    EXPECT_TRUE(CryptoService::constantTimeEquals(QByteArray(), QByteArray()));
}

TEST(CryptoPrimitives, RandomBytes) {
    EXPECT_TRUE(CryptoService::randomBytes(0).isEmpty());
    const QByteArray a = CryptoService::randomBytes(32);
    EXPECT_EQ(a.size(), 32);
    // Two independent draws of 32 bytes are equal with a chance of 1 in 2^256, so a match would
    // mean the generator repeats itself.
    EXPECT_NE(a, CryptoService::randomBytes(32));
}

// Moving must hand over the buffer itself, so that no second copy of the secret remains in the
// source.
TEST(SecureBytes, WipesAndMoves) {
    SecureBytes bytes = SecureBytes::copyOf("secret");
    // Taken before the move, to compare with the new owner's pointer afterwards.
    const std::uint8_t* storage = bytes.data();
    SecureBytes moved = std::move(bytes);
    // Reading the moved-from object is intended: the class has to leave it empty.
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_EQ(moved.data(), storage);
    EXPECT_EQ(moved.view(), QByteArrayView("secret"));
    // mid takes a start and a length: three bytes from index 1 of "secret".
    EXPECT_EQ(moved.mid(1, 3).view(), QByteArrayView("ecr"));
    moved.wipe();
    EXPECT_TRUE(moved.isEmpty());
    EXPECT_EQ(moved.data(), nullptr);
}

}  // namespace
}  // namespace nuvra
