/*
 * Turns a health report into the text that is saved as a certificate. lines() builds the document
 * line by line in a fixed order, first the vault's facts and then the certificate section, and
 * markdown() joins the result. Optional values decide whether their line appears, apart from the
 * last check, which has a wording for its absence. The certificate section is written for any
 * status, so it is the status and level lines that tell a verified vault from an unchecked one.
 */
#include "Engine/Health/VaultHealthReportDocument.h"

#include "Core/ByteCountFormatter.h"
#include "Core/DateFormatter.h"
#include "Core/Localization.h"
#include "Core/TextUtilities.h"
#include "Engine/Health/VerificationCertificate.h"

namespace nuvra {

namespace {

// For keys known only at run time, such as raw enum values. The temporary UTF-8 buffer lives until
// the end of the full expression, which covers the lookup; the pointer must not be kept beyond it.
QString lookedUp(const QString& key) { return localized(key.toUtf8().constData()); }
QString sizeText(qint64 bytes) { return sharedByteCountFormatter().string(bytes); }
QString dateText(Date date) { return sharedDateFormatter().string(date); }

}  // namespace

QString VaultHealthReportDocument::createdDateLine(Date date) {
    return localizedFormat("- Oluşturulma: %@", dateText(date));
}

QStringList VaultHealthReportDocument::lines(const VaultHealthReport& report) {
    // Looked up once and used twice, so the health part and the certificate part cannot state
    // different results.
    const QString status = lookedUp(rawValue(report.verificationStatus));
    QStringList lines;
    lines << localized("# Nuvra Sağlık Raporu") << QString();
    lines << localizedFormat("- Kasa: %@", withoutControlCharacters(report.archiveName));
    // Optional lines are dropped whole, so the position of a line varies from report to report;
    // find lines by label, not by index.
    if (report.archivePath) lines << localizedFormat("- Konum: %@", withoutControlCharacters(*report.archivePath));
    if (report.createdAt) lines << createdDateLine(*report.createdAt);
    lines << (report.checkedAt ? localizedFormat("- Son Doğrulama: %@", dateText(*report.checkedAt))
                               : localized("- Son Doğrulama: Yapılmadı"));
    lines << localizedFormat("- Dosya Sayısı: %d", report.fileCount);
    lines << localizedFormat("- Toplam Boyut: %@", sizeText(report.totalSize));
    if (report.archiveSize) lines << localizedFormat("- Kasa Boyutu: %@", sizeText(*report.archiveSize));
    if (const std::optional<QString> gain = report.compressionRatioText())
        lines << localizedFormat("- Sıkıştırma Kazancı: %@", *gain);
    lines << localizedFormat("- Şifreleme: %@", report.isEncrypted ? localized("Etkin") : localized("Yok"));
    lines << localizedFormat("- Gizli Bölüm: %@", report.isHiddenVolume ? localized("Açık") : localized("Yok"));
    lines << localizedFormat("- Doğrulama: %@", status);
    if (report.hiddenVolumeVerified) lines << localized("- Gizli Bölüm Doğrulaması: Tamamlandı");
    lines << localizedFormat("- Sıkıştırma: %@", lookedUp(report.compression));
    lines << localizedFormat("- Güvenli Notlar: %@", report.notesActive ? localized("Aktif") : localized("Yok"));
    // The warning is looked up first and cleaned afterwards, because the lookup needs the
    // unchanged key.
    if (report.warningMessage)
        lines << localizedFormat("- Uyarı: %@", withoutControlCharacters(lookedUp(*report.warningMessage)));
    lines << QString();
    lines << localized("## Kasa Doğrulama Sertifikası");
    lines << localizedFormat("- Sertifika Kimliği: %@", VerificationCertificate::identifier(report));
    lines << localizedFormat("- Sertifika Durumu: %@", status);
    lines << localizedFormat("- Doğrulama Seviyesi: %@", VerificationCertificate::verificationLevelText(report));
    // The file count is passed twice: the first is the count itself, the second fills %d, and the
    // size fills %@.
    lines << localizedCount("- Kapsam: %d dosya / %@", report.fileCount, report.fileCount, sizeText(report.totalSize));
    // Names the checks that were made, so it must not appear for a report that failed or was not
    // run.
    if (report.verificationStatus == VaultVerificationStatus::verified)
        lines << localized("- Dosya yapısı, manifest hashleri ve çıkarma limitleri kontrol edildi.");
    lines << localized(
        "- Not: Bu sertifika yerel doğrulama sonucudur; kasa değişirse sağlık kontrolünü yeniden çalıştırın.");
    return lines;
}

QString VaultHealthReportDocument::markdown(const VaultHealthReport& report) {
    return lines(report).join(QLatin1Char('\n'));
}

}  // namespace nuvra
