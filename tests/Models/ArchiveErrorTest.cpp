/*
 * Pins the wording and identity of ArchiveError and the exact raw texts of the settings enums. The
 * error tests read the Turkish source texts, then install the English table to see the same call
 * answer differently. The enum tests go from raw text to case and through the JSON codec, where a
 * near match must fail.
 */
#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

#include "Core/JsonCodec.h"
#include "Models/ArchiveError.h"
#include "Models/SettingsEnums.h"

using namespace nuvra;

TEST(ArchiveError, TextsAndIdentity) {
    EXPECT_EQ(ArchiveError(ArchiveError::cancelled).errorDescription(), QStringLiteral("İşlem iptal edildi."));
    EXPECT_FALSE(ArchiveError(ArchiveError::cancelled).recoverySuggestion());
    // The cast needs codes numbered from 0 without gaps. The bound leaves out the last code, and
    // cancelled, which has no suggestion, must not fall inside the range.
    for (int i = 0; i < ArchiveError::caseCount - 1; ++i) {
        const ArchiveError error(static_cast<ArchiveError::Code>(i));
        EXPECT_FALSE(error.errorDescription().isEmpty()) << i;
        EXPECT_TRUE(error.recoverySuggestion().has_value()) << i;
    }
    EXPECT_EQ(ArchiveError(ArchiveError::expiredArchive).recoverySuggestion(),
              QStringLiteral("Dosyaları ve izinleri kontrol edip yeniden deneyin."));
    // Two codes may share both texts, yet they stay unequal because equality does not go by
    // wording.
    const ArchiveError header(ArchiveError::invalidHeader), deserialization(ArchiveError::failedDeserialization);
    EXPECT_NE(header, deserialization);
    EXPECT_EQ(header.errorDescription(), deserialization.errorDescription());
    EXPECT_EQ(header.recoverySuggestion(), deserialization.recoverySuggestion());
    EXPECT_EQ(ArchiveError(ArchiveError::cancelled).position(), 25);
}

TEST(ArchiveError, EnglishTableReplacesTexts) {
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(":/translations/nuvra_en.qm")));
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(ArchiveError(ArchiveError::cancelled).errorDescription(), QStringLiteral("The operation was cancelled."));
    QCoreApplication::removeTranslator(&translator);
    // The text is looked up on each call, so removing the translator brings the Turkish wording
    // back at once.
    EXPECT_EQ(ArchiveError(ArchiveError::cancelled).errorDescription(), QStringLiteral("İşlem iptal edildi."));
}

TEST(SettingsEnums, RawValuesAreExact) {
    // The same raw text names a case in both enums, so the requested type decides the result.
    EXPECT_EQ(enumFromRawValue<CompressionLevel>(u"Maksimum"), CompressionLevel::max);
    EXPECT_EQ(enumFromRawValue<MetadataProtectionMode>(u"Maksimum"), MetadataProtectionMode::aggressive);
    EXPECT_FALSE(enumFromRawValue<CompressionLevel>(u"maksimum"));
    EXPECT_FALSE(enumFromRawValue<MetadataProtectionMode>(u"maksimum"));
    EXPECT_FALSE(enumFromRawValue<PreviewSearchScope>(u"Tumu"));
    EXPECT_EQ(enumFromRawValue<PreviewSearchScope>(u"Tümü"), PreviewSearchScope::everything);
    EXPECT_EQ(json::decode<CompressionLevel>(json::Json("Normal")), CompressionLevel::normal);
    // Where enumFromRawValue returns an empty optional for an unknown text, the JSON decoder
    // throws.
    EXPECT_THROW(json::decode<CompressionLevel>(json::Json("normal")), json::DecodeError);
    EXPECT_EQ(json::serialize(json::encode(CompressionLevel::fast)), QByteArray("\"Hızlı\""));
    EXPECT_EQ(detailText(MetadataProtectionMode::disabled), QStringLiteral("Üst veri temizliği kapalı."));
    for (auto state : allCases<NotificationPermissionState>()) {
        EXPECT_FALSE(title(state).isEmpty());
        EXPECT_FALSE(detailText(state).isEmpty());
    }
}
