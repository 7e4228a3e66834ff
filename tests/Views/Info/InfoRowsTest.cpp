// The rows of the file and vault information views.

#include <gtest/gtest.h>

#include "Views/Info/InfoRows.h"

namespace nuvra {
namespace {

// Gathers the labels in row order, so one comparison checks which rows exist and how they are
// sorted. The labels hold Turkish letters and are decoded as UTF-8.
QStringList infoLabels(const QList<InfoRow>& rows) {
    QStringList labels;
    for (const InfoRow& row : rows) labels << QString::fromUtf8(row.label);
    return labels;
}

// The same item is shown first as a folder, then as a file with a hash, so the differences come
// from those two fields.
TEST(InfoRowsFile, FolderHasNoSizeAndNoHashRow) {
    ArchiveItem folder;
    folder.id = folder.path = QStringLiteral("a/b");
    folder.name = QStringLiteral("b");
    folder.isDirectory = true;
    const QList<InfoRow> rows = fileInfoRows(folder);
    EXPECT_EQ(infoLabels(rows), (QStringList{"Yol", "Boyut", "Oluşturulma", "Değiştirilme"}));
    EXPECT_EQ(rows[1].value, QStringLiteral("--"));
    EXPECT_STREQ(fileInfoKindLabel(folder), "Klasör");

    ArchiveItem file = folder;
    file.isDirectory = false;
    // 64 characters is the length of a SHA-256 digest in hexadecimal.
    file.hash = QString(64, u'a');
    EXPECT_EQ(infoLabels(fileInfoRows(file)).last(), QStringLiteral("SHA-256"));
    EXPECT_EQ(fileInfoRows(file).last().value, file.hash);
    EXPECT_STREQ(fileInfoKindLabel(file), "Dosya");
}

TEST(InfoRowsArchive, OptionalRowsAndTheExpiryColour) {
    ArchiveMetadata meta;
    meta.version = 11;
    meta.fileCount = 1;
    // One moment serves both the expiry dates and the rows, so an offset of 0 means exactly now,
    // however long the test takes.
    const Date now = Date::now();
    const QList<InfoRow> bare = archiveInfoRows(meta, true, std::nullopt, now);
    EXPECT_EQ(infoLabels(bare), (QStringList{"Dosya Sayısı", "Orijinal Boyut", "Sıkıştırma", "Koruma", "Gizli Bölüm",
                                             "Sahip onayı", "Oluşturulma"}));
    EXPECT_EQ(bare[4].value, QStringLiteral("Yok"));     // absent hidden flag
    EXPECT_EQ(bare[5].value, QStringLiteral("Kapalı"));  // absent biometric demand
    EXPECT_EQ(archiveVersionBadge(meta), QStringLiteral("v11"));

    // An expiry a minute ago is alarming, one a minute ahead is not, and neither is the very
    // moment of expiry: the date must have passed.
    const struct {
        double offsetSeconds;
        bool red;
    } expiries[] = {{-60, true}, {60, false}, {0, false}};
    for (const auto& expiry : expiries) {
        meta.expirationDate = now.addingSeconds(expiry.offsetSeconds);
        const QList<InfoRow> rows = archiveInfoRows(meta, true, std::nullopt, now);
        ASSERT_EQ(infoLabels(rows).last(), QStringLiteral("Son Kullanma"));
        EXPECT_EQ(rows.last().isAlarming, expiry.red) << expiry.offsetSeconds;
    }

    meta.comment = QString();  // an empty hint hides its row; blanks show
    EXPECT_FALSE(infoLabels(archiveInfoRows(meta, false, std::nullopt, now)).contains("İpucu"));
    meta.comment = QStringLiteral("   ");
    meta.isHiddenVolume = true;
    meta.requiresBiometricUnlock = true;
    // The expiry date is still set from the last round of the loop, so its row appears here too.
    const QList<InfoRow> full = archiveInfoRows(meta, false, QStringLiteral("/k/Kasa.nv"), now);
    // The first seven rows are the fixed ones, so the optional rows start at index 7, in the order
    // expiry, hint, location.
    EXPECT_EQ(infoLabels(full).mid(7), (QStringList{"Son Kullanma", "İpucu", "Konum"}));
    EXPECT_EQ(full[3].value, QStringLiteral("Yok"));
    EXPECT_EQ(full[4].value, QStringLiteral("Açık"));
    EXPECT_EQ(full[5].value, QStringLiteral("Aktif"));
    EXPECT_EQ(full.last().value, QStringLiteral("/k/Kasa.nv"));

    // A missing warning and an empty one count alike; text is needed for the warning to show.
    EXPECT_FALSE(showsArchiveWarning(std::nullopt));
    EXPECT_FALSE(showsArchiveWarning(QString()));
    EXPECT_TRUE(showsArchiveWarning(QStringLiteral("uyarı")));
}

}  // namespace
}  // namespace nuvra
