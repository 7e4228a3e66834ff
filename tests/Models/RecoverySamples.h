/*
 * Supplies the expected values that tests compare with the stored JSON documents, each paired with
 * the name of its document. They are written out by hand and not decoded, so a decoder error
 * cannot slip into both sides of a comparison. Strings, dates and bookmarks must match the
 * documents exactly, and a change to one side needs the same change to the other. Tests pick
 * samples by position, so a new one belongs at the end.
 */
#pragma once

// The recovery records of the golden fixtures in tests/fixtures/records/, built field by field.

#include "Models/RecoveryJobRecord.h"
#include "Models/RecoverySecretEnvelope.h"
#include "RecordFixtures.h"

namespace nuvra::testing {

inline RecoveryScopedURL at(const char* path) { return {QString::fromUtf8(path), std::nullopt}; }
// The bookmark is set here even when the array is empty, which differs from the overload above. A
// QByteArray made from a bare literal stops at the first zero byte, so data with zeros needs an
// explicit length.
inline RecoveryScopedURL at(const char* path, QByteArray bookmark) { return {QString::fromUtf8(path), bookmark}; }
inline QString text(const char* s) { return QString::fromUtf8(s); }

struct RecoverySample {
    const char* fixture;
    RecoveryJobRecord record;
};

// Builds a new vector on each call, so a test can alter its copy freely. The positions are 0
// single packaging, 1 batch packaging, 2 opening, 3 extraction, 4 comparison, 5 health check, 6
// report export and 7 the older report export.
inline std::vector<RecoverySample> recoverySamples() {
    // Serves as the record path of the opening, extraction and health check samples.
    const QString vault = text("/home/ayse/Vergi 2026.nv");
    std::vector<RecoverySample> samples;
    // The record members go by position: id, kind, title, message, path, createdAt, dedupeKey,
    // payload. Title and message are both strings, so swapping them compiles and shows up just in
    // the golden comparison. One root has a bookmark and the other has none, which puts both forms
    // in one list. The fractions .5 and .125 are exact in binary.
    samples.push_back(
        {"recovery_job_single_packaging.json",
         {text("0F8E4B1A-3C2D-4E5F-8A9B-1C2D3E4F5A6B"), RecoveryJobKind::packaging,
          text("Kasa oluşturmayı yeniden dene"), text("Disk dolu."), text("/home/ayse/Masaüstü/Yeni Kasa.nv"),
          date(787654321.5), text("packaging:/home/ayse/Masaüstü/Yeni Kasa.nv"),
          RecoveryJobPayload::singlePackaging({
              .roots = {at("/home/ayse/Belgeler", QByteArray("\x01\x02\x03\x04")), at("/home/ayse/foto.jpg")},
              .hiddenRoots = {},
              .destinationURL = at("/home/ayse/Masaüstü/Yeni Kasa.nv"),
              .settings = {.hint = text("kedinin adı"),
                           .compression = CompressionLevel::max,
                           .stripMetadata = true,
                           .aggressiveMetadataProtection = false,
                           .requiresBiometricUnlock = false,
                           .expirationDate = date(790000000.125)},
              .keyfileURL = at("/home/ayse/anahtar.key"),
              .carrierImageURL = std::nullopt,
              .secretAccount = text("recovery.5B1C8E4A-2D3F-4A6B-9C8D-7E6F5A4B3C2D"),
          })}});
    // Mirrors the sample above: the three flags are reversed, the expiration date and key file are
    // absent, and a carrier image is set. The hint is empty but still a required member. The
    // dedupe key starts with batch although the kind is packaging, so its prefix cannot be used to
    // tell the kind.
    samples.push_back({"recovery_job_batch_packaging.json",
                       {text("1A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B7C8D"), RecoveryJobKind::packaging,
                        text("Toplu kasa oluşturmayı yeniden dene"), text("İşlem iptal edildi."), std::nullopt,
                        date(787654322.25), text("batch:/home/ayse/Çıktı"),
                        RecoveryJobPayload::batchPackaging({
                            .roots = {at("/home/ayse/a.txt"), at("/home/ayse/b.txt")},
                            .outputDirectory = at("/home/ayse/Çıktı", QByteArray("\x05\x06\x07\x08")),
                            .settings = {.hint = QString(),
                                         .compression = CompressionLevel::fast,
                                         .stripMetadata = false,
                                         .aggressiveMetadataProtection = true,
                                         .requiresBiometricUnlock = true,
                                         .expirationDate = std::nullopt},
                            .keyfileURL = std::nullopt,
                            .carrierImageURL = at("/home/ayse/kapak.png"),
                            .secretAccount = text("recovery.6C2D9F5B-3E4A-4B7C-8D9E-8F7A6B5C4D3E"),
                        })}});
    samples.push_back(
        {"recovery_job_opening.json",
         {text("2B3C4D5E-6F7A-4B2C-9D3E-4F5A6B7C8D9E"), RecoveryJobKind::opening, text("Kasayı açmayı yeniden dene"),
          text("Dosya okunamadı."), vault, date(787654323.75), text("opening:/home/ayse/Vergi 2026.nv"),
          RecoveryJobPayload::opening({at("/home/ayse/Vergi 2026.nv", QByteArray("\x09\x0a\x0b\x0c")),
                                       at("/home/ayse/anahtar.key"),
                                       text("recovery.7D3E0A6C-4F5B-4C8D-9E0F-9A8B7C6D5E4F")})}});
    // The inner braces build the access payload (archive, key file, account); the target folder
    // and the item follow. The dedupe key names both the vault and the item.
    samples.push_back({"recovery_job_extraction.json",
                       {text("3C4D5E6F-7A8B-4C3D-8E4F-5A6B7C8D9E0F"), RecoveryJobKind::extraction,
                        text("Dışa aktarmayı yeniden dene"), text("Hedef klasöre yazılamadı."), vault,
                        date(787654324.5), text("extraction:/home/ayse/Vergi 2026.nv:Belgeler/fatura.pdf"),
                        RecoveryJobPayload::extraction({{at("/home/ayse/Vergi 2026.nv"), std::nullopt,
                                                         text("recovery.8E4F1B7D-5A6C-4D9E-8F1A-0B9C8D7E6F5A")},
                                                        at("/home/ayse/İndirilenler"),
                                                        text("Belgeler/fatura.pdf"),
                                                        text("fatura.pdf")})}});
    // The first archive sits in the nested access payload, the second in members of its own. Just
    // the second has a bookmark and a key file, so mixing up the two sides would break the golden
    // comparison.
    samples.push_back({"recovery_job_comparison.json",
                       {text("4D5E6F7A-8B9C-4D4E-9F5A-6B7C8D9E0F1A"), RecoveryJobKind::comparison,
                        text("Karşılaştırmayı yeniden dene"), text("Parola yanlış."), std::nullopt, date(787654325.25),
                        text("comparison:/home/ayse/Vergi 2026.nv|/home/ayse/Vergi 2025.nv"),
                        RecoveryJobPayload::comparison({{at("/home/ayse/Vergi 2026.nv"), std::nullopt,
                                                         text("recovery.9F5A2C8E-6B7D-4E0F-9A2B-1C0D9E8F7A6B")},
                                                        at("/home/ayse/Vergi 2025.nv", QByteArray("\x0d\x0e\x0f\x10")),
                                                        at("/home/ayse/eski.key"),
                                                        text("recovery.0A6B3D9F-7C8E-4F1A-8B3C-2D1E0F9A8B7C")})}});
    // The extra pair of braces is the access payload that a health check wraps. Key file and
    // account are both absent here.
    samples.push_back(
        {"recovery_job_health_check.json",
         {text("5E6F7A8B-9C0D-4E5F-8A6B-7C8D9E0F1A2B"), RecoveryJobKind::healthCheck,
          text("Sağlık kontrolünü yeniden dene"), text("Kasa doğrulanamadı."), vault, date(787654326.125),
          text("healthCheck:/home/ayse/Vergi 2026.nv"),
          RecoveryJobPayload::healthCheck({{at("/home/ayse/Vergi 2026.nv"), std::nullopt, std::nullopt}})}});
    // sealed() takes no report text, so the record stores an empty one and names the account
    // instead.
    samples.push_back({"recovery_job_report_export.json",
                       {text("6F7A8B9C-0D1E-4F6A-9B7C-8D9E0F1A2B3C"), RecoveryJobKind::reportExport,
                        text("Raporu kaydetmeyi yeniden dene"), text("Dosya yazılamadı."), text("/home/ayse/rapor.md"),
                        date(787654327.875), text("reportExport:/home/ayse/rapor.md"),
                        RecoveryJobPayload::reportExport(ReportExportRecoveryPayload::sealed(
                            at("/home/ayse/rapor.md"), text("recovery.1B7C4E0A-8D9F-4A2B-9C4D-3E2F1A0B9C8D")))}});
    // Filled in directly and not through sealed(), since it must carry its own text and no
    // account. It repeats the report export case, so it has to stay behind the seven samples that
    // the case table in the job tests walks through.
    samples.push_back(
        {"recovery_job_report_export_legacy.json",
         {text("7A8B9C0D-1E2F-4A7B-8C8D-9E0F1A2B3C4D"), RecoveryJobKind::reportExport,
          text("Raporu kaydetmeyi yeniden dene"), text("Dosya yazılamadı."), std::nullopt, date(787000000.5),
          text("reportExport:/home/ayse/eski-rapor.md"),
          RecoveryJobPayload::reportExport(
              {at("/home/ayse/eski-rapor.md"), text("# Karşılaştırma raporu\n\n- Eklenen: 1"), std::nullopt})}});
    return samples;
}

}  // namespace nuvra::testing
