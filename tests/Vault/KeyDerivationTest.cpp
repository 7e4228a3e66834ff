// Password material, the key-file digest, Argon2id's limits, the key split and the security modes.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCryptographicHash>
#include <QTemporaryDir>

#include "Core/SystemError.h"
#include "Models/Argon2idSecurityMode.h"
#include "Vault/Crypto/CryptoService.h"
#include "VaultTestSupport.h"

namespace nuvra {
namespace {

using testing::archiveErrorOf;
using testing::kFastParameters;

// Twice the 16 bytes that derivation accepts as its shortest salt, so tests using it fail or pass
// for other reasons.
const QByteArray kSalt(32, 's');

// Gives each test its own temporary folder, which QTemporaryDir removes with the fixture. The
// derivations themselves go through CryptoService.
class KeyDerivation : public ::testing::Test {
protected:
    QString keyfile(const char* name, const QByteArray& content) {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        testing::writeFile(path, content);
        return path;
    }
    // Computes the expected digest independently with Qt; it is 64 bytes long whatever the input.
    static QByteArray sha512(const QByteArray& bytes) {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha512);
    }

    QTemporaryDir m_dir;
};

TEST_F(KeyDerivation, MaterialIsPasswordThenKeyfileDigest) {
    // The length of 3,145,733 bytes is no multiple of 1 MiB, so a reader that drops the short last
    // piece, or hashes only the first one, gives a different digest.
    const QByteArray big(3 * 1'048'576 + 5, 'b');  // several 1 MiB pieces and a tail
    struct Row {
        const char* name;
        QString password;
        // No value means no key file at all, while an empty array means a key file of zero bytes.
        // The two give different material.
        std::optional<QByteArray> keyfileContent;
        QByteArray material;
    };
    // The material is the password's UTF-8 bytes followed directly by the digest, with no
    // separator or length. "pw" with a key file thus gives 2 + 64 = 66 bytes, and "şifre" alone
    // gives 6, because ş takes two. An empty key file still adds the 64-byte digest of nothing, so
    // the material is not empty even without a password.
    const Row rows[] = {
        {"password alone", QStringLiteral("şifre"), std::nullopt,
         QByteArray("\xc5\x9f"
                    "ifre")},
        {"one character", QStringLiteral("x"), std::nullopt, QByteArray("x")},
        {"password and key file", QStringLiteral("pw"), QByteArray("key"), QByteArray("pw") + sha512("key")},
        {"key file alone", QString(), QByteArray("key"), sha512("key")},
        {"empty key file", QStringLiteral("pw"), QByteArray(), QByteArray("pw") + sha512(QByteArray())},
        // Opening still takes one, so that vaults made with it before keep opening.
        {"empty key file alone", QString(), QByteArray(), sha512(QByteArray())},
        {"key file over several pieces", QString(), big, sha512(big)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::optional<QString> path;
        // Every row writes to the same path, so the file has to be written just before the
        // material is made from it.
        if (row.keyfileContent) path = keyfile("key.bin", *row.keyfileContent);
        const SecureBytes material = CryptoService::passwordMaterial(row.password, path, 11);
        // Compared as hex so that a mismatch prints readably.
        EXPECT_EQ(material.view().toByteArray().toHex(), row.material.toHex());
    }
}

TEST_F(KeyDerivation, MaterialFailures) {
    // Opening a pipe for reading normally blocks until a writer appears, and none does here. The
    // refusal must come without that wait, or the test would hang.
    const QString fifo = m_dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Mode 0 takes away even the owner's right to read, which gives a regular file that exists but
    // cannot be opened.
    const QString unreadable = keyfile("unreadable", "secret");
    ::chmod(QFile::encodeName(unreadable).constData(), 0);
    struct Row {
        const char* name;
        QString password;
        std::optional<QString> keyfile;
        quint8 version;
        ArchiveError::Code error;
    };
    // Every key-file problem ends in the same keyfileInvalid, whether the path is missing or is no
    // regular file. /dev/zero never reaches an end, so reading it to the end would not return.
    // Having neither password nor key file is reported separately, as is an unknown version.
    const Row rows[] = {
        {"no password, no key file", QString(), std::nullopt, 11, ArchiveError::passwordRequired},
        {"version 12", QStringLiteral("pw"), std::nullopt, 12, ArchiveError::unsupportedArchiveFormatVersion},
        {"missing key file", QStringLiteral("pw"), m_dir.filePath(QStringLiteral("nope")), 11,
         ArchiveError::keyfileInvalid},
        {"folder as key file", QStringLiteral("pw"), m_dir.path(), 11, ArchiveError::keyfileInvalid},
        {"pipe as key file", QStringLiteral("pw"), fifo, 11, ArchiveError::keyfileInvalid},
        {"device as key file", QStringLiteral("pw"), QStringLiteral("/dev/zero"), 11, ArchiveError::keyfileInvalid},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(archiveErrorOf([&] { CryptoService::passwordMaterial(row.password, row.keyfile, row.version); }),
                  row.error);
    }
    if (::geteuid() != 0) {  // root reads anything
        EXPECT_EQ(archiveErrorOf([&] { CryptoService::passwordMaterial(QStringLiteral("pw"), unreadable, 11); }),
                  ArchiveError::keyfileInvalid);
    }
}

TEST_F(KeyDerivation, DerivationRefusesBadInputs) {
    const SecureBytes material = SecureBytes::copyOf("pw");
    struct Row {
        const char* name;
        // Chooses between the two buffers made outside the rows, so that a row holds no secret
        // bytes itself.
        bool emptyMaterial;
        QByteArray salt;
        Argon2idParameters parameters;
        qsizetype outputLength;
        ArchiveError::Code error;
    };
    // The parameters are memory in KiB, passes and lanes. The rows step just outside each limit:
    // 32,768 to 262,144 KiB, 2 to 8 passes, 1 to 8 lanes and at least 16 bytes of salt. Each row
    // breaks one rule only, so the error can be traced to it. A length of 3 is different: it gets
    // past the header checks and is refused by Argon2, whose minimum is 4 bytes, hence the other
    // error code.
    const Row rows[] = {
        {"empty material", true, kSalt, kFastParameters, 96, ArchiveError::passwordRequired},
        {"empty salt", false, QByteArray(), kFastParameters, 96, ArchiveError::invalidHeader},
        {"15-byte salt", false, QByteArray(15, 's'), kFastParameters, 96, ArchiveError::invalidHeader},
        {"output length 0", false, kSalt, kFastParameters, 0, ArchiveError::invalidHeader},
        {"32,767 KiB", false, kSalt, {32'767, 2, 1}, 96, ArchiveError::invalidHeader},
        {"262,145 KiB", false, kSalt, {262'145, 2, 1}, 96, ArchiveError::invalidHeader},
        {"1 pass", false, kSalt, {32'768, 1, 1}, 96, ArchiveError::invalidHeader},
        {"9 passes", false, kSalt, {32'768, 9, 1}, 96, ArchiveError::invalidHeader},
        {"0 lanes", false, kSalt, {32'768, 2, 0}, 96, ArchiveError::invalidHeader},
        {"9 lanes", false, kSalt, {32'768, 2, 9}, 96, ArchiveError::invalidHeader},
        {"output below the library's minimum", false, kSalt, kFastParameters, 3, ArchiveError::failedSerialization},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const SecureBytes empty;
        EXPECT_EQ(archiveErrorOf([&] {
                      // Both operands are const objects of the same type, so the conditional
                      // refers to one of them and copies nothing.
                      CryptoService::deriveKey(row.emptyMaterial ? empty : material, row.salt, row.parameters,
                                               row.outputLength);
                  }),
                  row.error);
    }
    // The smallest accepted salt and the lower parameter bounds derive.
    EXPECT_EQ(CryptoService::deriveKey(material, QByteArray(16, 's'), {32'768, 2, 1}, 4).size(), 4);
    // The upper limits are only validated: a real derivation here would need 256 MiB and eight
    // passes.
    EXPECT_TRUE((Argon2idParameters{262'144, 8, 8}).isValid());
}

TEST_F(KeyDerivation, ContainerKeysSplitTheNinetySixBytes) {
    const SecureBytes material = SecureBytes::copyOf("pw");
    // Argon2id is deterministic, so deriving the 96 bytes directly with the same salt and
    // parameters gives the reference for the split.
    const SecureBytes derived = CryptoService::deriveKey(material, kSalt, kFastParameters, 96);
    const ContainerKeys keys =
        CryptoService::deriveContainerKeys(QStringLiteral("pw"), std::nullopt, 11, kSalt, kFastParameters);
    // Bytes 0 to 31 encrypt and the remaining 64 authenticate. Moving this boundary or swapping
    // the parts would change the keys of every existing vault.
    EXPECT_EQ(keys.encryptionKey.view(), derived.view().first(32));
    EXPECT_EQ(keys.macKey.view(), derived.view().sliced(32));

    // The key file lengthens the material from 2 to 66 bytes, and both keys must change with it,
    // not just one.
    const ContainerKeys withKeyfile =
        CryptoService::deriveContainerKeys(QStringLiteral("pw"), keyfile("key.bin", "key"), 11, kSalt, kFastParameters);
    EXPECT_NE(withKeyfile.encryptionKey.view(), keys.encryptionKey.view());
    EXPECT_NE(withKeyfile.macKey.view(), keys.macKey.view());

    // An empty password is acceptable as long as a key file supplies the material.
    const ContainerKeys keyfileAlone =
        CryptoService::deriveContainerKeys(QString(), keyfile("key.bin", "key"), 11, kSalt, kFastParameters);
    EXPECT_EQ(keyfileAlone.encryptionKey.size(), 32);
}

TEST(Argon2idSecurityMode, RawValuesAndMemory) {
    struct Row {
        const char* raw;
        Argon2idSecurityMode mode;
        quint32 memoryKiB;
    };
    // The order matters, since the loop compares each row with the mode at the same index. Memory
    // doubles from step to step, 64, 128 and 256 MiB, and the last is the highest value the
    // parameters allow.
    const Row rows[] = {{"standard", Argon2idSecurityMode::standard, 65'536},
                        {"high", Argon2idSecurityMode::high, 131'072},
                        {"maximum", Argon2idSecurityMode::maximum, 262'144}};
    // Stops the test on a mismatch, because the loop below indexes both lists with one counter.
    ASSERT_EQ(allArgon2idSecurityModes.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(allArgon2idSecurityModes[i], row.mode);
        EXPECT_EQ(rawValue(row.mode), QLatin1StringView(row.raw));
        EXPECT_EQ(argon2idSecurityModeFromRawValue(QLatin1StringView(row.raw)), row.mode);
        // Only memory grows with the mode; passes stay at 3 and lanes at 2.
        EXPECT_EQ(Argon2idParameters::forNewVault(row.mode), (Argon2idParameters{row.memoryKiB, 3, 2}));
    }
    // Matching is exact and case-sensitive. Unknown text gives no mode rather than a default, so a
    // caller can tell it from a real choice.
    for (const char* other : {"Standard", "MAXIMUM", "", "medium"})
        EXPECT_EQ(argon2idSecurityModeFromRawValue(QLatin1StringView(other)), std::nullopt) << other;
}

}  // namespace
}  // namespace nuvra

namespace nuvra {
namespace {

// Bytes that are not UTF-8 are refused before any derivation, never replaced: 80 81 82 83 and
// ff fe fd fc would otherwise both become four U+FFFD and give the same key.
TEST(KeyDerivationBytes, PasswordsThatAreNotUtf8AreRefused) {
    // True only for a SystemError from the password domain. Finishing without an error gives
    // false, and an exception of another type escapes and fails the test.
    const auto refused = [](auto&& action) {
        try {
            action();
        } catch (const SystemError& e) {
            return e.domain() == QLatin1String("KeyDerivation.Password");
        }
        return false;
    };
    for (const QByteArray& bytes : {QByteArray("\x80\x81\x82\x83"), QByteArray("\xff\xfe\xfd\xfc")}) {
        const SecureBytes password = SecureBytes::copyOf(bytes);
        EXPECT_TRUE(refused([&] { CryptoService::passwordMaterial(password, std::nullopt, 11); }));
        // The hidden descriptor takes the password through a different entry point, which must
        // refuse the same bytes.
        EXPECT_TRUE(refused([&] { CryptoService::makeHiddenDescriptor(kSalt, password, 1, 100, kFastParameters); }));
    }
    // A QString can hold half of a surrogate pair, which has no UTF-8 form. Qt's own conversion
    // would put a replacement character there, so different broken passwords could become equal.
    const QString loneSurrogate(QChar(0xD800));
    EXPECT_TRUE(refused([&] { CryptoService::passwordMaterial(loneSurrogate, std::nullopt, 11); }));
    const SecureBytes valid =
        SecureBytes::copyOf(QByteArray("\xc5\x9f"
                                       "ifre"));
    // Valid bytes pass through unchanged, and the text form below must give the same material, or
    // a vault would open through one overload and not the other.
    EXPECT_EQ(CryptoService::passwordMaterial(valid, std::nullopt, 11).view(), valid.view());
    EXPECT_EQ(CryptoService::passwordMaterial(QStringLiteral("şifre"), std::nullopt, 11).view(), valid.view());
}

}  // namespace
}  // namespace nuvra
