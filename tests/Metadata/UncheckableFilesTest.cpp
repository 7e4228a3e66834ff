// Handled files that cannot be read as their type: the audit never lists them as clean, the balanced mode
// packs them as they are with that finding, and the maximum mode refuses them.

#include <gtest/gtest.h>

#include <QDir>
#include <QtEndian>
#include <algorithm>
#include <functional>

#include "FileService/FileService.h"
#include "Metadata/HostilePdfs.h"
#include "Metadata/MetadataAuditEntries.h"
#include "Metadata/MetadataSanitizer.h"
#include "Metadata/MetadataTestSupport.h"
#include "Metadata/MovieFixtures.h"
#include "Metadata/OfficeSamples.h"
#include "Metadata/PictureFixtures.h"
#include "Metadata/PictureMetadata.h"
#include "Metadata/VideoMetadata.h"
#include "Models/ArchiveError.h"

namespace nuvra {
namespace {

using metadatatest::metadataWorkingItems;

const QString kUnchecked = QStringLiteral("Üst Veri Denetlenemedi");
const QString kStandardAction =
    QStringLiteral("Dosya okunamadığı için üst verisi denetlenemedi; olduğu gibi arşivlenecek.");
const QString kAggressiveAction = QStringLiteral(
    "Dosya okunamadığı için üst verisi denetlenemedi; maksimum korumada arşivlenmeyecek ve paketleme durdurulacak.");

class UncheckableFilesTest : public TemporaryBaseFixture {
protected:
    void SetUp() override {
        TemporaryBaseFixture::SetUp();
        m_service.setMetadataSanitizer(std::make_shared<MetadataSanitizer>());
    }

    PreparedArchivePlan plan(const QString& folder, bool aggressive) {
        ArchivePlanRequest request;
        request.roots = {folder};
        request.stripMetadata = true;
        request.aggressiveMetadataProtection = aggressive;
        return m_service.prepareArchivePlan(request, FileService::Volume::main, QStringLiteral("Kasa.nv"));
    }

    // A HEIC picture with a location, and a small MP4 movie with a title, each made once.
    QByteArray locatedHeic() {
        if (m_heic.isEmpty()) {
            const QString plain = scratch() + QStringLiteral("/plain.heic");
            const QString located = scratch() + QStringLiteral("/located.heic");
            test::makePlainPicture(plain);
            test::writeTags(
                plain, located,
                {"-GPSLatitude=41.0082", "-GPSLatitudeRef=N", "-GPSLongitude=28.9784", "-GPSLongitudeRef=E"});
            EXPECT_TRUE(imageMetadataTags(located, false).contains(QStringLiteral("GPS")));
            m_heic = readFile(located);
        }
        return m_heic;
    }
    QByteArray titledMovie() {
        if (m_movie.isEmpty()) {
            const QString movie = scratch() + QStringLiteral("/titled.mp4");
            test::makeMovie(movie, {{"title=Tatil", "location=+41.0082+028.9784/"}, false, 5, {}});
            EXPECT_FALSE(videoMetadataTags(movie).isEmpty());
            m_movie = readFile(movie);
        }
        return m_movie;
    }

    FileService m_service;
    QByteArray m_heic;
    QByteArray m_movie;
};

QList<ziptest::ZipItem> documentWith(const std::function<void(QList<ziptest::ZipItem>&)>& change) {
    QList<ziptest::ZipItem> items = metadatatest::officePackage({QStringLiteral("docx"), {"docProps/core.xml"}});
    change(items);
    return items;
}

qsizetype indexOfPart(const QList<ziptest::ZipItem>& items, const QString& name) {
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].path == name) return i;
    }
    return -1;
}

TEST_F(UncheckableFilesTest, AreListedAsUncheckedPackedAsTheyAreOrRefused) {
    const auto cutHeic = [this](double fraction) {
        return [this, fraction](const QString& path) {
            const QByteArray whole = locatedHeic();
            writeFile(path, whole.first(qsizetype(double(whole.size()) * fraction)));
        };
    };
    const auto office = [](const std::function<void(QList<ziptest::ZipItem>&)>& change) {
        return [change](const QString& path) { ziptest::writeZipItems(path, documentWith(change)); };
    };
    const struct {
        const char* name;
        std::function<void(const QString&)> make;
    } cases[] = {
        {"cut-at-a-quarter.heic", cutHeic(0.25)},
        {"cut-at-half.heic", cutHeic(0.5)},
        {"cut-near-the-end.heic", cutHeic(0.9)},
        {"lying-user-data.mp4",
         [this](const QString& path) {
             // The user data box claims far more than its movie box holds.
             QByteArray bytes = titledMovie();
             const qsizetype at = bytes.indexOf("udta");
             ASSERT_GT(at, 4);
             qToBigEndian<quint32>(0xFFFFFFFF, bytes.data() + at - 4);
             writeFile(path, bytes);
         }},
        {"core-twice.docx", office([](QList<ziptest::ZipItem>& items) {
             items.append({QStringLiteral("docProps/core.xml"), items[indexOfPart(items, "docProps/core.xml")].data});
         })},
        {"crowded.docx", office([](QList<ziptest::ZipItem>& items) {
             for (int i = 0; i < 25'001; ++i) items.append({QStringLiteral("word/media/p%1.txt").arg(i), "x"});
         })},
        {"metadata-bomb.pdf",
         [](const QString& path) {
             metadatatest::writePdfBomb(path, metadatatest::PdfBomb::catalogMetadata, 1 << 30);
         }},
        {"object-stream-bomb.pdf",
         [](const QString& path) {
             metadatatest::writePdfBomb(path, metadatatest::PdfBomb::infoObjectStream, 1 << 30);
         }},
        {"cross-reference-bomb.pdf",
         [](const QString& path) {
             metadatatest::writePdfBomb(path, metadatatest::PdfBomb::crossReferenceStream, 512 << 20);
         }},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = scratch() + QStringLiteral("/case%1/Belgeler").arg(++number);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + u'/' + QLatin1String(c.name);
        c.make(file);
        const QByteArray original = readFile(file);
        const QString archivePath = QStringLiteral("Belgeler/") + QLatin1String(c.name);

        for (const auto mode : {MetadataProtectionMode::standard, MetadataProtectionMode::aggressive}) {
            const auto entry = MetadataAuditEntries::entry(file, archivePath, mode);
            ASSERT_TRUE(entry.has_value()) << "listed as clean";
            EXPECT_EQ(entry->detectedTags, std::vector<QString>{kUnchecked});
            EXPECT_EQ(entry->plannedAction,
                      mode == MetadataProtectionMode::aggressive ? kAggressiveAction : kStandardAction);
        }

        const PreparedArchivePlan standard = plan(folder, false);
        const auto packed = std::find_if(standard.sources.cbegin(), standard.sources.cend(),
                                         [&](const PlannedArchiveSource& s) { return s.archivePath == archivePath; });
        ASSERT_NE(packed, standard.sources.cend());
        EXPECT_EQ(packed->sourceURL, file);
        EXPECT_TRUE(standard.temporaryArtifacts.isEmpty());
        try {
            plan(folder, true);
            ADD_FAILURE() << "the maximum mode packed it";
        } catch (const ArchiveError& error) {
            EXPECT_EQ(error.code(), ArchiveError::metadataSanitizationFailed);
            EXPECT_EQ(error.errorDescription(), QStringLiteral("Üst veri koruması uygulanamadı."));
        }
        EXPECT_TRUE(metadataWorkingItems(rootPath()).isEmpty());
        EXPECT_EQ(readFile(file), original);
    }
}

}  // namespace
}  // namespace nuvra
