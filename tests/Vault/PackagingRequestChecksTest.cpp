// The vault writer refuses a request before any work: each rule is tested together with a source that
// planning would refuse, so the rule's own error shows that it came first.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "Core/FailedItem.h"
#include "Core/SystemError.h"
#include "FileService/TemporaryBaseFixture.h"
#include "Models/ArchiveError.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"
#include "Vault/Crypto/KeyDerivation.h"
#include "Vault/Packaging/PackagingRequestChecks.h"
#include "FileService/Extraction/InFlightPartialJournal.h"
#include "support/Secrets.h"

namespace nuvra {
namespace {

// Checks that a packaging request which breaks a rule fails with that rule's own error and leaves
// no file behind. The fixture builds a small source tree with a link in it, and request() names
// the link as a root, so planning fails unless an earlier check does. Tests alter that request,
// run it through the worker and compare the error, which failureOf() turns into text. Limits on
// output names are tested at their exact byte counts, and the link is dropped from the roots where
// a vault has to be written.
class PackagingRequestChecksTest : public TemporaryBaseFixture {
protected:
    void SetUp() override {
        TemporaryBaseFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(scratch() + "/src/Gizli"));
        ASSERT_TRUE(QDir().mkpath(scratch() + "/out"));
        writeFile(scratch() + "/src/a.txt", "içerik");
        writeFile(scratch() + "/src/Gizli/s.txt", "gizli");
        // Planning refuses a link; a rule checked first never gets that far.
        ASSERT_TRUE(QFile::link(scratch() + "/src/a.txt", scratch() + "/src/bağ"));
    }

    // Apart from the link this is a good request, so a test that changes one field knows which
    // change brought the error.
    SingleVaultPackagingRequest request() const {
        SingleVaultPackagingRequest r;
        r.roots = {scratch() + "/src/a.txt", scratch() + "/src/bağ"};
        r.destinationURL = scratch() + "/out/Kasa.nv";
        r.password = test::secret("doğru at pil");
        r.argon2idParameters = Argon2idParameters::cheapest();
        return r;
    }

    // The error `r` fails with, as "ArchiveError <code>" or "<domain> <code>".
    QString failureOf(const SingleVaultPackagingRequest& r) {
        try {
            m_worker.writeVault(r);
        } catch (const ArchiveError& e) {
            return QStringLiteral("ArchiveError %1").arg(e.code());
        } catch (const SystemError& e) {
            // The domain is part of the text because codes repeat between domains: 2 is expected
            // both for a missing carrier (POSIX) and for a missing folder (Destination.Missing).
            return e.domain() + QLatin1Char(' ') + QString::number(e.code());
        }
        // Success gives a text that matches no expected error, so a rule that lets its request
        // through fails the comparison.
        return QStringLiteral("written");
    }

    // Hidden and system entries are listed too, so a partial file under a dot name or a dangling
    // link still shows up when a folder is expected to be empty.
    QStringList entries(const QString& folder) const {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    ArchiveBackgroundWorker m_worker;
};

TEST_F(PackagingRequestChecksTest, EveryRuleIsCheckedBeforePlanning) {
    const auto archive = [](ArchiveError::Code code) { return QStringLiteral("ArchiveError %1").arg(code); };
    struct Case {
        const char* name;
        std::function<void(SingleVaultPackagingRequest&)> change;
        QString expected;
    };
    // The first case changes nothing and is the control: it shows that the link really stops
    // planning with invalidArchiveState. Without it, the other errors would not prove that their
    // rule ran first.
    const Case cases[] = {
        {"the planning failure itself", [](auto&) {}, archive(ArchiveError::invalidArchiveState)},
        {"password bytes that are not UTF-8", [](auto& r) { r.password = test::secretBytes("\x80\x81\x82\x83"); },
         "KeyDerivation.Password 1"},
        {"hidden password bytes that are not UTF-8",
         [&](auto& r) {
             // The outer password stays the good one from request(), so the refusal can only come
             // from the hidden password's bytes.
             r.hiddenRoots = {scratch() + "/src/Gizli"};
             r.hiddenPassword = test::secretBytes("\xff\xfe\xfd\xfc");
         },
         "KeyDerivation.Password 1"},
        {"equal passwords",
         [&](auto& r) {
             r.hiddenRoots = {scratch() + "/src/Gizli"};
             // This has to stay the same text as in request(), or the two passwords differ and
             // equality is no longer tested.
             r.hiddenPassword = test::secret("doğru at pil");
         },
         archive(ArchiveError::invalidPasswordConfiguration)},
        {"no password with a hidden volume",
         [&](auto& r) {
             r.password.wipe();
             r.hiddenRoots = {scratch() + "/src/Gizli"};
             r.hiddenPassword = test::secret("gizli");
         },
         archive(ArchiveError::passwordRequired)},
        {"Argon2id cost out of range", [](auto& r) { r.argon2idParameters.memoryKiB = 1; },
         archive(ArchiveError::invalidHeader)},
        {"hint over 2,048 bytes", [](auto& r) { r.hint = QString(2'049, QLatin1Char('h')); },
         archive(ArchiveError::invalidHeader)},
        {"key file that is a folder", [&](auto& r) { r.keyfileURL = scratch() + "/src/Gizli"; },
         archive(ArchiveError::keyfileInvalid)},
        // A key file of no bytes adds a publicly known digest: no secret at all beside an empty password,
        // nothing beside a real one.
        {"empty key file beside a password",
         [&](auto& r) {
             writeFile(scratch() + "/bos.key", "");
             r.keyfileURL = scratch() + "/bos.key";
         },
         "KeyDerivation.Password 3"},
        {"empty key file and no password",
         [&](auto& r) {
             writeFile(scratch() + "/bos.key", "");
             r.password.wipe();
             r.keyfileURL = scratch() + "/bos.key";
         },
         "KeyDerivation.Password 3"},
        {"missing carrier", [&](auto& r) { r.carrierImageURL = scratch() + "/yok.jpg"; }, "POSIX 2"},
        {"missing destination folder", [&](auto& r) { r.destinationURL = scratch() + "/yok/Kasa.nv"; },
         "Destination.Missing 2"},
        {"destination folder that is a file", [&](auto& r) { r.destinationURL = scratch() + "/src/a.txt/Kasa.nv"; },
         "Destination.Unusable 2"},
        {"name over the folder's limit",
         [&](auto& r) { r.destinationURL = scratch() + "/out/" + QString(253, QLatin1Char('n')) + ".nv"; }, "POSIX 36"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh request, so changes don't add up. Files that a case
        // writes, such as bos.key, do remain for later cases, but outside the two folders checked
        // below.
        SingleVaultPackagingRequest r = request();
        c.change(r);
        EXPECT_EQ(failureOf(r), c.expected);
        EXPECT_EQ(entries(scratch() + "/out"), QStringList());
        EXPECT_EQ(entries(rootPath()), QStringList());
    }
}

TEST_F(PackagingRequestChecksTest, FailuresAboutOneItemNameIt) {
    SingleVaultPackagingRequest r = request();
    r.destinationURL = scratch() + "/yok/Kasa.nv";
    try {
        m_worker.writeVault(r);
        ADD_FAILURE() << "written";
    } catch (const SystemError& e) {
        // The item named is the missing folder, not the vault file that was to go into it.
        EXPECT_EQ(failedItemPath(e), std::optional<QString>(scratch() + "/yok"));
    }
    // With the folder put right, the same request gets as far as planning, which names the link
    // itself and not a.txt, its target.
    r.destinationURL = scratch() + "/out/Kasa.nv";
    try {
        m_worker.writeVault(r);
        ADD_FAILURE() << "written";
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.code(), ArchiveError::invalidArchiveState);
        EXPECT_EQ(failedItemPath(e), std::optional<QString>(scratch() + "/src/bağ"));
    }
}

TEST_F(PackagingRequestChecksTest, NameLimitsCoverTheSiblingAndTheStagedName) {
    const QString out = scratch() + "/out";
    const QString sameDevice = scratch();
    // The name is plain ASCII, so characters equal bytes: nameOf(255) is 252 times n plus the
    // three bytes of ".nv".
    const auto nameOf = [&](qsizetype bytes) { return out + "/" + QString(bytes - 3, QLatin1Char('n')) + ".nv"; };
    const auto refused = [&](const QString& path, const QString& root) {
        try {
            PackagingRequestChecks::checkOutputNames(path, root);
        } catch (const SystemError& e) {
            // Only the name length counts as a refusal here; a SystemError with another code gives
            // false.
            return e.code() == ENAMETOOLONG;
        }
        return false;
    };
    EXPECT_FALSE(refused(nameOf(255), sameDevice));
    EXPECT_TRUE(refused(nameOf(256), sameDevice));

    // Staged beside the destination under a longer hidden name when the temporary root is elsewhere.
    const QString otherDevice = QStringLiteral("/dev/shm");
    if (QFileInfo(otherDevice).isDir()) {
        // The staged name is longer by partialNameExtraBytes, so the longest name allowed shrinks
        // by that much. Together with the refusal at 243, this holds only if the extra is at least
        // 13 bytes.
        EXPECT_FALSE(refused(nameOf(255 - InFlightPartialJournal::partialNameExtraBytes), otherDevice));
        EXPECT_TRUE(refused(nameOf(243), otherDevice));
    }

    // A taken 255-byte name: its sibling "NAME 2.nv" has its stem shortened to fit, and the vault is written
    // there.
    writeFile(nameOf(255), "taken");
    SingleVaultPackagingRequest r = request();
    r.roots = {scratch() + "/src/a.txt"};
    r.destinationURL = nameOf(255);
    // The stem drops from 252 to 250 characters to make room for " 2", and 250 + 5 is 255 bytes
    // again.
    EXPECT_EQ(m_worker.writeVault(r), out + "/" + QString(250, QLatin1Char('n')) + " 2.nv");
    // The taken file and the new vault are all there is: no partial stays beside them.
    EXPECT_EQ(entries(out).size(), 2);
}

}  // namespace
}  // namespace nuvra
