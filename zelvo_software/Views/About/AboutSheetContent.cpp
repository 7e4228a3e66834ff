/*
 * Supplies the about sheet's content as plain data: panels, information rows, feature tiles and
 * limits. Titles leave here as untranslated keys, and an identifier is either given or derived
 * from its key, so neither depends on the language. AboutSheetView looks the texts up and relies
 * on the order of these lists.
 */
#include "Views/About/AboutSheetContent.h"

#include <QLocale>

#include "Core/ByteCountFormatter.h"
#include "Core/Localization.h"
#include "FileService/ArchiveLimits.h"
#include "Views/Browser/InMemoryPreview.h"
#include "Vault/Crypto/CryptoService.h"

namespace nuvra {

namespace {

// The title is decoded as UTF-8 because it can hold Turkish letters, while the prefixes are plain
// ASCII. "about.limit." and "Önizleme" give "about.limit.Önizleme", so renaming a title also
// renames its identifier unless one is given.
QString prefixed(const char* prefix, const char* title, const QString& given) {
    if (!given.isEmpty()) return given;
    return QString::fromLatin1(prefix) + QString::fromUtf8(title);
}

}  // namespace

QString aboutPanelIdentifier(const char* title, const QString& given) {
    return prefixed("about.panel.", title, given);
}

QString aboutRowIdentifier(const char* title, const QString& given) { return prefixed("about.limit.", title, given); }

QString aboutFeatureIdentifier(const char* title, const QString& given) {
    return prefixed("about.feature.", title, given);
}

// The sheet picks these panels by index, 0 to 3, and fills each with its own content, so a new
// order here would put headings over the wrong content.
QList<AboutPanel> aboutPanels() {
    const auto panel = [](const char* title, const char* symbol, const QString& given = {}) {
        return AboutPanel{title, QString::fromLatin1(symbol), aboutPanelIdentifier(title, given)};
    };
    return {panel(NUVRA_TEXT("Uygulama Bilgisi"), "info.circle.fill", QStringLiteral("about.applicationInformation")),
            panel(NUVRA_TEXT("Güvenlik Özellikleri"), "checkmark.shield.fill"),
            panel(NUVRA_TEXT("Sistem Sınırları"), "gauge.with.dots.needle.67percent"),
            panel(NUVRA_TEXT("Gizlilik"), "hand.raised.fill")};
}

QString aboutFormatVersionText() {
    return QStringLiteral("v") + QString::number(unsigned(CryptoService::formatVersion));
}

// These rows use the same "about.limit." prefix as the limits, so the format row, which is given
// no identifier, becomes "about.limit.Kasa formatı".
QList<AboutInfoRow> aboutApplicationRows(const QString& versionText) {
    const char* version = NUVRA_TEXT("Sürüm");
    const char* format = NUVRA_TEXT("Kasa formatı");
    const char* working = NUVRA_TEXT("Çalışma şekli");
    return {{version, aboutRowIdentifier(version, QStringLiteral("about.version")), versionText},
            {format, aboutRowIdentifier(format), aboutFormatVersionText()},
            {working, aboutRowIdentifier(working),
             QString::fromUtf8(NUVRA_TEXT("Kasalar yerel olarak hazırlanır ve açılır."))}};
}

// The list order is the grid order: two tiles to a row, so these six fill three rows.
QList<AboutFeatureTile> aboutFeatureTiles() {
    const auto tile = [](const char* symbol, SystemColor tint, const char* title, const QString& given = {}) {
        return AboutFeatureTile{QString::fromLatin1(symbol), tint, title, aboutFeatureIdentifier(title, given)};
    };
    return {tile("lock.shield.fill", SystemColor::accent, NUVRA_TEXT("Gelişmiş parola koruması")),
            tile("key.fill", SystemColor::orange, NUVRA_TEXT("Anahtar dosyası"), QStringLiteral("about.keyFile")),
            tile("eye.slash.fill", SystemColor::purple, NUVRA_TEXT("Gizli bölüm")),
            tile("touchid", SystemColor::blue, NUVRA_TEXT("Sahip onayı ve otomatik kilit")),
            tile("trash.fill", SystemColor::red, NUVRA_TEXT("Güvenli temizleme")),
            tile("checkmark.seal.fill", SystemColor::green, NUVRA_TEXT("Bütünlük kontrolü"))};
}

// The values are formatted from the limit constants, so a changed limit shows here without an
// edit.
QList<AboutInfoRow> aboutLimitRows() {
    const ByteCountFormatter& bytes = sharedByteCountFormatter();
    const auto row = [](const char* title, const QString& value) {
        return AboutInfoRow{title, aboutRowIdentifier(title), value};
    };
    return {row(NUVRA_TEXT("Tek dosya"), bytes.string(ArchiveLimits::maximumFileSize)),
            row(NUVRA_TEXT("Toplam kasa"), bytes.string(ArchiveLimits::maximumTotalSize)),
            row(NUVRA_TEXT("Dosya sayısı"), QLocale().toString(ArchiveLimits::maximumFileCount)),
            row(NUVRA_TEXT("Önizleme"), bytes.string(kInMemoryPreviewByteLimit))};
}

}  // namespace nuvra
