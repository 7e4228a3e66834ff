// Damage to every region of a vault: one flipped byte, a cut at each region boundary, carriers of any
// length. Every outcome is an opened volume or one of the readers' errors, never a crash, and nothing
// decrypted stays in the temporary root.

#include <gtest/gtest.h>

#include <QDir>
#include <set>

#include "FileService/FileService.h"
#include "Vault/Container/HeaderLocator.h"
#include "Vault/VaultReadingSupport.h"
#include "support/TemporaryRootLeftovers.h"
#include "support/TestFiles.h"
#include "support/TinyPictures.h"

namespace nuvra {
namespace {

using testing::archiveErrorName;
using testing::outcomeOf;
using testing::secret;

// Spelled by archiveErrorName exactly as outcomeOf spells a caught ArchiveError, so a plain string
// lookup decides. A SystemError or any other exception yields a different string and fails the
// test.
const std::set<std::string>& readerErrors() {
    static const std::set<std::string> errors{
        archiveErrorName(ArchiveError::invalidFormat),
        archiveErrorName(ArchiveError::invalidHeader),
        archiveErrorName(ArchiveError::invalidArchiveState),
        archiveErrorName(ArchiveError::extractionLimitExceeded),
        archiveErrorName(ArchiveError::unsupportedCompression),
        archiveErrorName(ArchiveError::unsupportedArchiveFormatVersion),
    };
    return errors;
}

// SetUp lays out the source files, packVault turns them into one vault file, a test overwrites
// that file with damaged bytes, open reduces the attempt to a string and expectOutcome judges it.
class VaultTamperTest : public TemporaryBaseFixture {
protected:
    void SetUp() override {
        TemporaryBaseFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(scratch() + "/Belgeler"));
        ASSERT_TRUE(QDir().mkpath(scratch() + "/Gizli"));
        // The files differ in length: "içerik " is 8 bytes in UTF-8, so they run from 16,000 to
        // 16,032 bytes.
        for (int i = 0; i < 5; ++i)
            writeFile(scratch() + QStringLiteral("/Belgeler/dosya%1.txt").arg(i),
                      QByteArray("içerik ").repeated(2'000 + i));
        writeFile(scratch() + "/Gizli/sır.txt", "gizli içerik");
        writeFile(scratch() + "/kapak.jpg", testsupport::tinyJpeg() + QByteArray(96, 'j'));
    }

    // Writes to the same Kasa.nv on each call and returns the worker's path. The hint is set in
    // every variant because the flip table addresses the hint bytes and the carrier test reads the
    // hint back.
    QString packVault(bool hidden, bool carrier) {
        SingleVaultPackagingRequest r;
        r.roots = {scratch() + "/Belgeler"};
        r.destinationURL = scratch() + "/Kasa.nv";
        r.password = testing::secret("ana");
        r.hint = "ipucu";
        r.notes = "not";
        r.argon2idParameters = testing::kFastParameters;
        if (carrier) r.carrierImageURL = scratch() + "/kapak.jpg";
        if (hidden) {
            r.hiddenRoots = {scratch() + "/Gizli"};
            r.hiddenPassword = testing::secret("gizli");
        }
        return m_worker.packageSingleVault(r);
    }

    // Opens `path` with `password`; the outcome, with a returned decrypted file removed.
    std::string open(const QString& path, const char* password) {
        return outcomeOf([&] {
            const BackgroundPreviewResult opened = m_worker.openVault(path, secret(password), std::nullopt);
            // Removal comes before the volume check below: if that check threw first, the
            // decrypted file would stay behind and expectOutcome would report it as a leftover.
            if (opened.decryptedArchiveURL) FileService::securelyRemoveItem(*opened.decryptedArchiveURL);
            // A destroyed outer header leaves the hidden container as the file's first one; its own password
            // then opens it as a plain container.
            if (opened.isHiddenVolume != (QByteArrayView(password) == "gizli")) throw std::runtime_error("bare");
        });
    }

    // With `opens` false, "ok" is a failure too, since it is not in readerErrors; so is "other:
    // bare". The temporary root must be empty after success and failure alike.
    void expectOutcome(const std::string& outcome, bool opens) {
        if (opens)
            EXPECT_EQ(outcome, "ok");
        else
            EXPECT_TRUE(readerErrors().count(outcome)) << outcome;
        EXPECT_EQ(testsupport::leftInTemporaryRoot(rootPath()), QStringList());
    }

    ArchiveBackgroundWorker m_worker;
};

TEST_F(VaultTamperTest, OneFlippedByteInEachRegion) {
    const QString path = packVault(true, true);
    const QByteArray original = readFile(path);
    // Located once on the intact file. The offsets hold for every round because a flip changes no
    // length.
    const LocatedHeader located = HeaderLocator::locate(path);
    const qint64 c = located.offset, h = located.parsed.headerLength;
    const qint64 m = qint64(located.parsed.mainDataLength), k = located.parsed.previewCatalogLength;
    // The 64 is the outer trailer, the same amount writeContainer adds for hiddenOffset. With c =
    // 1000, h = 200, m = 5000 and k = 300, the hidden container would start at 6564.
    const qint64 end = c + h + m + k + 64;  // the hidden container starts here
    ASSERT_LT(end, original.size());

    // hiddenMaybe: the flip leaves the outer descriptor readable or exposes the hidden container as the
    // first one, so the hidden password may still open its volume.
    enum Opens { neither, mainOnly, hiddenOnly, both, hiddenMaybe };
    // `offset` counts from the start of the file, carrier included; `opens` names the passwords
    // that must still work after the flip.
    struct Flip {
        const char* region;
        qint64 offset;
        Opens opens;
    };
    // Rows follow file order. Damage in the outer records, catalog or trailer costs only the main
    // volume, and damage past `end` only the hidden one, as each container is authenticated on its
    // own. Salt and descriptor damage costs both, because the hidden volume is found through the
    // outer descriptor.
    const Flip flips[] = {
        {"carrier", 5, both},
        {"magic", c, hiddenMaybe},
        {"version", c + 4, hiddenMaybe},
        {"flags", c + 5, hiddenMaybe},
        {"compression", c + 6, hiddenMaybe},
        {"salt", c + 10, neither},
        {"memory cost", c + 41, hiddenMaybe},
        {"iterations", c + 43, hiddenMaybe},
        {"lanes", c + 47, hiddenMaybe},
        {"main data length", c + 51, hiddenMaybe},
        {"descriptor", c + 70, neither},
        {"hint length", c + 143, hiddenMaybe},
        {"hint", c + 146, hiddenMaybe},
        {"catalog length", c + h - 4, hiddenMaybe},
        {"record length", c + h, hiddenOnly},
        {"record box", c + h + 30, hiddenOnly},
        {"last record byte", c + h + m - 1, hiddenOnly},
        {"catalog box", c + h + m + 5, hiddenOnly},
        {"trailer", c + h + m + k + 10, hiddenOnly},
        {"hidden header", end + 10, mainOnly},
        {"hidden descriptor slot", end + 80, mainOnly},
        {"hidden record", end + 180, mainOnly},
        {"hidden trailer", original.size() - 1, mainOnly},
    };
    for (const Flip& flip : flips) {
        SCOPED_TRACE(flip.region);
        // Each round starts from the intact bytes, so flips do not add up.
        QByteArray damaged = original;
        // XOR with a nonzero mask is certain to change the byte: 0x4e becomes 0x14.
        damaged[flip.offset] = char(damaged[flip.offset] ^ 0x5a);
        writeFile(path, damaged);
        {
            SCOPED_TRACE("main password");
            // hiddenMaybe counts as "must not open" here; its leeway applies to the hidden
            // password alone.
            expectOutcome(open(path, "ana"), flip.opens == both || flip.opens == mainOnly);
        }
        SCOPED_TRACE("hidden password");
        const std::string hidden = open(path, "gizli");
        // A hiddenMaybe row accepts an opened volume in either form. Otherwise it falls to the
        // else branch, where `opens` is false and a reader error is required.
        if (flip.opens == hiddenMaybe && (hidden == "ok" || hidden == "other: bare"))
            EXPECT_EQ(testsupport::leftInTemporaryRoot(rootPath()), QStringList());
        else
            expectOutcome(hidden, flip.opens == both || flip.opens == hiddenOnly);
    }
}

TEST_F(VaultTamperTest, CutAtEachRegionBoundary) {
    const QString path = packVault(true, true);
    const QByteArray original = readFile(path);
    const LocatedHeader located = HeaderLocator::locate(path);
    const qint64 c = located.offset, h = located.parsed.headerLength;
    const qint64 m = qint64(located.parsed.mainDataLength), k = located.parsed.previewCatalogLength;
    const qint64 end = c + h + m + k + 64;
    // Cuts sit on a boundary or a few bytes beside it: 0 leaves an empty file, c only the carrier,
    // c + 3 a broken magic, end - 1 an outer trailer one byte short.
    const qint64 cuts[] = {0,         c,         c + 3,         c + h - 1,          c + h,
                           c + h + 3, c + h + 4, c + h + m - 1, c + h + m,          c + h + m + k,
                           end - 1,   end,       end + 149,     original.size() - 1};
    for (qint64 cut : cuts) {
        SCOPED_TRACE(cut);
        writeFile(path, original.first(cut));
        // From `end` on the outer container is complete with its trailer, so the main volume opens
        // whatever is missing behind it.
        expectOutcome(open(path, "ana"), cut >= end);
        // Even the longest cut drops the last byte of the hidden trailer, so the hidden password
        // must fail each time.
        expectOutcome(open(path, "gizli"), false);
    }
}

TEST_F(VaultTamperTest, DecryptionRoadFailsClosed) {
    const QString packed = packVault(false, false);
    const QString zip = scratch() + "/main.zip";
    // The decrypted archive becomes the payload of a second vault that has no catalog, which gives
    // this test a valid zip to damage.
    m_worker.decryptMainVolume(packed, secret("ana"), std::nullopt, zip);
    const QString path = scratch() + "/Katalogsuz.nv";
    testing::writeVaultWithoutCatalog(path, readFile(zip), "ana");
    const QByteArray original = readFile(path);
    const LocatedHeader located = HeaderLocator::locate(path);
    const qint64 h = located.parsed.headerLength, m = qint64(located.parsed.mainDataLength);

    // Offsets omit located.offset because this vault has no carrier. They touch the salt, the
    // first record's length and box, the middle and end of the records, and both ends of the
    // trailer.
    for (const qint64 offset :
         {qint64(20), h + 2, h + 40, h + m / 2, h + m - 1, h + m + 3, qint64(original.size()) - 1}) {
        SCOPED_TRACE(offset);
        QByteArray damaged = original;
        damaged[offset] = char(damaged[offset] ^ 0x01);
        writeFile(path, damaged);
        expectOutcome(open(path, "ana"), false);
    }
    // No catalog box lies between records and trailer, so h + m removes the whole trailer and h +
    // m + 63 leaves it one byte short.
    for (const qint64 cut : {h + 4, h + m / 2, h + m, h + m + 63}) {
        SCOPED_TRACE(cut);
        writeFile(path, original.first(cut));
        expectOutcome(open(path, "ana"), false);
    }
}

TEST_F(VaultTamperTest, CarriersOfAnyLengthOpenLikeTheBareVault) {
    const QString path = packVault(false, false);
    const QByteArray bare = readFile(path);
    // A carrier of windowLength - 100 makes the header straddle the windowLength mark, as the
    // header is longer than 146 bytes; windowLength + 7 puts its start beyond the mark.
    for (const qint64 length : {qint64(1), HeaderLocator::windowLength - 100, HeaderLocator::windowLength + 7}) {
        SCOPED_TRACE(length);
        QByteArray carrier(length, 'p');
        carrier.replace(0, 4, "\x89PNG");
        // The length check keeps the index from going negative for the shortest carrier. Filler
        // follows the decoy, so the locator has to pass over it and go on to the real header.
        if (length > 200) carrier.replace(length - 150, 4, "NVAR");  // a decoy right before the real header
        writeFile(path, carrier + bare);
        // Called directly instead of through open(), since the result itself is compared. Nothing
        // is removed here, so the leftover check also demands that opening by itself leaves no
        // decrypted file.
        const BackgroundPreviewResult opened = m_worker.openVault(path, secret("ana"), std::nullopt);
        // Six fits the five text files plus their folder Belgeler.
        EXPECT_EQ(opened.manifest.entries.size(), 6u);
        EXPECT_EQ(opened.hint, std::optional<QString>("ipucu"));
        EXPECT_EQ(testsupport::leftInTemporaryRoot(rootPath()), QStringList());
    }
}

}  // namespace
}  // namespace nuvra
