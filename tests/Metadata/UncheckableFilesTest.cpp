// Handled files that cannot be read as their type, or that open but whose metadata ours cannot check whole
// (and says so, not that they cannot be read): the audit never lists them as clean, the balanced mode packs
// them as they are with that finding, and the maximum mode refuses them.

#include <gtest/gtest.h>

#include <QDir>
#include <QtEndian>
#include <algorithm>
#include <functional>
#include <map>

#include "Core/FailedItem.h"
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
using metadatatest::runTool;

const QString kUnchecked = QStringLiteral("Üst Veri Denetlenemedi");
const QString kAuthor = QStringLiteral("Ayşe Yılmaz");  // the sample packages' core properties name her
const QString kStandardAction =
    QStringLiteral("Dosya okunamadığı için üst verisi denetlenemedi; olduğu gibi arşivlenecek.");
const QString kAggressiveAction = QStringLiteral(
    "Dosya okunamadığı için üst verisi denetlenemedi; maksimum korumada arşivlenmeyecek ve paketleme durdurulacak.");
// A file every reader opens, whose metadata ours cannot check whole, is not called unreadable.
const QString kPartlyCheckedStandardAction =
    QStringLiteral("Dosyanın üst verisi bütünüyle denetlenemedi; olduğu gibi arşivlenecek.");
const QString kPartlyCheckedAggressiveAction = QStringLiteral(
    "Dosyanın üst verisi bütünüyle denetlenemedi; maksimum korumada arşivlenmeyecek ve paketleme durdurulacak.");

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

    // A JPEG or PNG picture with a location, an author and a title, made once per extension.
    QByteArray locatedPicture(const QString& extension) {
        QByteArray& made = m_pictures[extension];
        if (made.isEmpty()) {
            const QString plain = scratch() + QStringLiteral("/plain.") + extension;
            const QString located = scratch() + QStringLiteral("/located.") + extension;
            test::makePlainPicture(plain);
            test::writeTags(plain, located,
                            {"-GPSLatitude=41.0082", "-GPSLatitudeRef=N", "-GPSLongitude=28.9784", "-GPSLongitudeRef=E",
                             "-Artist=Ayşe Yılmaz", "-XMP:Title=Tatil", "-PNG:Author=Ayşe"});
            EXPECT_FALSE(imageMetadataTags(located, false).isEmpty());
            made = readFile(located);
        }
        return made;
    }

    // The balanced mode packs the user's file as it is and says so; the maximum mode refuses it, naming it;
    // neither leaves a working copy or touches the file.
    void expectPackedAsItIsOrRefused(const QString& folder, const QString& file, const QString& archivePath) {
        const QByteArray original = readFile(file);
        const PreparedArchivePlan standard = plan(folder, false);
        const auto packed = std::find_if(standard.sources.cbegin(), standard.sources.cend(),
                                         [&](const PlannedArchiveSource& s) { return s.archivePath == archivePath; });
        ASSERT_NE(packed, standard.sources.cend());
        EXPECT_EQ(packed->sourceURL, file);
        EXPECT_TRUE(packed->keptWithMetadata) << "packed as it is without a word";
        EXPECT_TRUE(standard.temporaryArtifacts.isEmpty());
        try {
            plan(folder, true);
            ADD_FAILURE() << "the maximum mode packed it";
        } catch (const ArchiveError& error) {
            EXPECT_EQ(error.code(), ArchiveError::metadataSanitizationFailed);
            EXPECT_EQ(error.errorDescription(), QStringLiteral("Üst veri koruması uygulanamadı."));
            EXPECT_EQ(failedItemPath(error), std::optional<QString>(file)) << "the refusal does not name the file";
        }
        EXPECT_TRUE(metadataWorkingItems(rootPath()).isEmpty());
        EXPECT_EQ(readFile(file), original);
    }

    FileService m_service;
    QByteArray m_heic;
    QByteArray m_movie;
    std::map<QString, QByteArray> m_pictures;
};

// The bytes up to `length`, or a failure when the cut would keep them all.
QByteArray cutAt(const QByteArray& whole, qsizetype length) {
    EXPECT_GT(length, 0);
    EXPECT_LT(length, whole.size());
    return whole.first(std::clamp<qsizetype>(length, 0, whole.size()));
}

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

// A document whose picture holds its core properties, and a reader that streams it finds them.
std::function<void(const QString&)> insideAPicture(metadatatest::MisreadEnd end) {
    return [end](const QString& path) {
        metadatatest::writePackageWithPartInsideAnother(path, {QStringLiteral("docx"), {}},
                                                        QStringLiteral("docProps/core.xml"), end);
        EXPECT_TRUE(metadatatest::streamedParts(path).contains(kAuthor));
    };
}

// A document with its core properties whose end record counts `entries` of its seven entries.
std::function<void(const QString&)> underCounted(uint16_t entries) {
    return [entries](const QString& path) {
        ziptest::writeZipItems(path, documentWith([](QList<ziptest::ZipItem>&) {}));
        QByteArray bytes = TemporaryBaseFixture::readFile(path);
        const qsizetype end = bytes.lastIndexOf("PK\x05\x06");
        ASSERT_GT(end, 0);
        ASSERT_EQ(qFromLittleEndian<quint16>(bytes.constData() + end + 10), 7);
        ziptest::patchLE16(bytes, end + 8, entries);
        ziptest::patchLE16(bytes, end + 10, entries);
        TemporaryBaseFixture::writeFile(path, bytes);
    };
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
        bool opens = false;  // every reader opens it; ours cannot check its metadata whole
    } cases[] = {
        {"cut-before-its-end-chunk.png",
         [this](const QString& path) {
             const QByteArray whole = locatedPicture("png");
             writeFile(path, cutAt(whole, whole.lastIndexOf("IEND") - 4));
         }},
        {"cut-inside-its-image-data.png",
         [this](const QString& path) {
             const QByteArray whole = locatedPicture("png");
             const qsizetype data = whole.indexOf("IDAT") + 4;
             writeFile(path, cutAt(whole, data + qFromBigEndian<quint32>(whole.constData() + data - 8) / 2));
         }},
        {"cut-before-its-image-data.jpg",
         [this](const QString& path) {
             const QByteArray whole = locatedPicture("jpg");
             writeFile(path, cutAt(whole, whole.indexOf("\xFF\xDA")));
         }},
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
        // Python, unzip and 7-Zip walk the directory and read every part; a reader that trusts the count of
        // the end record would find no properties part.
        {"counted-as-none.docx", underCounted(0), true},
        {"counted-as-three.docx", underCounted(3), true},
        // A reader that streams the file (bsdtar -xOf -) finds the author in a part the directory does not list.
        {"unlisted-core-properties.docx",
         [](const QString& path) {
             metadatatest::writePackageWithUnlistedPart(path, {QStringLiteral("docx"), {}},
                                                        QStringLiteral("docProps/core.xml"));
         },
         true},
        // A reader that streams the file misreads where a part ends and extracts the author from a picture's bytes.
        {"core-properties-after-a-descriptor.docx", insideAPicture(metadatatest::MisreadEnd::descriptor), true},
        {"core-properties-after-a-deflate-stream.docx", insideAPicture(metadatatest::MisreadEnd::deflateStream), true},
        {"core-properties-after-a-local-size.docx", insideAPicture(metadatatest::MisreadEnd::localSize), true},
        {"core-properties-after-a-missing-descriptor.docx", insideAPicture(metadatatest::MisreadEnd::missingDescriptor),
         true},
        // bsdtar goes by the local header's name.
        {"core-properties-listed-as-settings.docx",
         [](const QString& path) {
             metadatatest::writePackageWithPartListedAs(path, {QStringLiteral("docx"), {}},
                                                        QStringLiteral("docProps/core.xml"),
                                                        QStringLiteral("word/settings.xml"));
             EXPECT_TRUE(runTool(QStringLiteral("bsdtar"), {QStringLiteral("-tf"), path})
                             .output.contains(QStringLiteral("docProps/core.xml")));
             EXPECT_TRUE(
                 runTool(QStringLiteral("bsdtar"), {QStringLiteral("-xOf"), path, QStringLiteral("docProps/core.xml")})
                     .output.contains(kAuthor));
         },
         true},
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
        {"long-keywords.pdf", [](const QString& path) { metadatatest::writePdfWithLongInfoArray(path, 2); }},
        // qpdf reads a dictionary nested past its depth as null, and the author in it with it.
        {"deeply-nested-information.pdf",
         [](const QString& path) { metadatatest::writePdfWithDeepInfo(path, 400'000); }, true},
        {"chained-cross-references.pdf",
         [](const QString& path) { metadatatest::writePdfWithChainedCrossReferences(path, 8, 30'000); }},
        // qpdf drops the author's object, nested past its depth, and the key with it; exiftool reads the name.
        {"deeply-nested-author.pdf",
         [](const QString& path) {
             metadatatest::writePdfWithDeepAuthor(path, 1'000);
             EXPECT_TRUE(runTool(QStringLiteral("exiftool"), {QStringLiteral("-PDF:Author"), path})
                             .output.contains(QStringLiteral("Ayse Yilmaz")));
         },
         true},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = scratch() + QStringLiteral("/case%1/Belgeler").arg(++number);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + u'/' + QLatin1String(c.name);
        c.make(file);
        const QString archivePath = QStringLiteral("Belgeler/") + QLatin1String(c.name);

        for (const auto mode : {MetadataProtectionMode::standard, MetadataProtectionMode::aggressive}) {
            const auto entry = MetadataAuditEntries::entry(file, archivePath, mode);
            ASSERT_TRUE(entry.has_value()) << "listed as clean";
            EXPECT_EQ(entry->detectedTags, std::vector<QString>{kUnchecked});
            const bool aggressive = mode == MetadataProtectionMode::aggressive;
            if (c.opens)
                EXPECT_EQ(entry->plannedAction,
                          aggressive ? kPartlyCheckedAggressiveAction : kPartlyCheckedStandardAction);
            else
                EXPECT_EQ(entry->plannedAction, aggressive ? kAggressiveAction : kStandardAction);
        }

        expectPackedAsItIsOrRefused(folder, file, archivePath);
    }
}

// A movie whose sound the stream copy cannot carry into a file of its type: read, its metadata found, but no
// clean copy possible. The audit says it goes in as it is; the same track in a type that holds it is cleaned.
TEST_F(UncheckableFilesTest, MoviesWhoseTracksCannotBeCarriedAreListedAsGoingInAsTheyAre) {
    const QString standardAction = QStringLiteral(
        "Dosyanın izleri temizlenmiş bir kopyaya taşınamadığı için üst verisi temizlenemeyecek; olduğu gibi "
        "arşivlenecek.");
    const QString aggressiveAction = QStringLiteral(
        "Dosyanın izleri temizlenmiş bir kopyaya taşınamadığı için üst verisi temizlenemeyecek; maksimum korumada "
        "arşivlenmeyecek ve paketleme durdurulacak.");
    const struct {
        const char* name;
        QStringList arguments;  // for ffmpeg's output
        bool carried;
    } cases[] = {
        {"float-sound.mp4", {"-c:a", "pcm_f32le", "-f", "mov"}, false},
        {"unsigned-8-bit-sound.mp4", {"-c:a", "pcm_u8", "-f", "mov"}, false},
        {"flac-sound.mp4", {"-c:a", "flac", "-strict", "-2"}, false},
        {"float-sound.mov", {"-c:a", "pcm_f32le"}, true},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = scratch() + QStringLiteral("/movie%1/Videolar").arg(++number);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + u'/' + QLatin1String(c.name);
        test::makeMovie(file, {{"title=Tatil", "location=+41.0082+028.9784/"}, false, 5, c.arguments});
        const QString archivePath = QStringLiteral("Videolar/") + QLatin1String(c.name);

        for (const auto mode : {MetadataProtectionMode::standard, MetadataProtectionMode::aggressive}) {
            const auto entry = MetadataAuditEntries::entry(file, archivePath, mode);
            ASSERT_TRUE(entry.has_value());
            EXPECT_EQ(entry->detectedTags,
                      (std::vector<QString>{QStringLiteral("Kapsayıcı Üst Veri"), QStringLiteral("Ortak Üst Veri")}));
            if (c.carried) {
                EXPECT_EQ(
                    entry->plannedAction,
                    QStringLiteral("Video kapsayıcısının üst veri alanları temizlenerek dosya yeniden yazılacak."));
            } else {
                EXPECT_EQ(entry->plannedAction,
                          mode == MetadataProtectionMode::aggressive ? aggressiveAction : standardAction);
            }
        }
        if (c.carried) {
            const PreparedArchivePlan cleaned = plan(folder, true);
            EXPECT_EQ(cleaned.temporaryArtifacts.size(), 1);
            for (const QString& copy : cleaned.temporaryArtifacts) QFile::remove(copy);
        } else {
            expectPackedAsItIsOrRefused(folder, file, archivePath);
        }
    }
}

}  // namespace
}  // namespace nuvra
