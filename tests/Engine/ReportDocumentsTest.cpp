// The health report with its certificate and the comparison report, line by line, and the certificate's
// identifier against digests computed elsewhere (Python's hashlib over the same ten fields).

#include <gtest/gtest.h>

#include "Core/ByteCountFormatter.h"
#include "Core/DateFormatter.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Health/ComparisonReportDocument.h"
#include "Engine/Health/VaultHealthReportDocument.h"
#include "Engine/Health/VerificationCertificate.h"
#include "Engine/Health/HealthController.h"

namespace nuvra {
namespace {

// Expected sizes and dates go through the shared formatters, so the tests fix where a value stands
// in a line and leave its exact wording to the formatter.
QString size(qint64 bytes) { return sharedByteCountFormatter().string(bytes); }
QString date(Date d) { return sharedDateFormatter().string(d); }

// A summary of an unchecked vault: "Kasa", three plain files of 512 bytes, no dates, no vault size.
VaultHealthReport summaryReport() {
    VaultHealthReport report;
    // The id is new on each call, yet the tables below expect fixed identifiers: they hold only
    // because the id is not one of the digested fields.
    report.id = QUuid::createUuid();
    report.archiveName = "Kasa";
    report.fileCount = 3;
    report.totalSize = 512;
    report.compression = "Normal";
    return report;
}

// Everything present: checked, hidden volume verified, a warning, a vault size.
VaultHealthReport verifiedReport() {
    VaultHealthReport report;
    report.id = QUuid::createUuid();
    report.archiveName = "Arşiv.nv";
    report.archivePath = "/ev/belgeler/Arşiv.nv";
    // The fractions are deliberate. The identifier takes whole seconds, so 1700000000.7 must
    // appear as 1700000000 and 1765720800.2 as 1765720800.
    report.createdAt = Date::fromUnixSeconds(1'700'000'000.7);
    report.checkedAt = Date::fromUnixSeconds(1'765'720'800.2);
    report.fileCount = 2;
    report.totalSize = 3072;
    // Smaller than the 3072 bytes of content. With both sizes known, compressionRatioText() has a
    // value, which the full report test dereferences.
    report.archiveSize = 2048;
    report.isEncrypted = true;
    report.isHiddenVolume = true;
    report.compression = "Maksimum";
    report.verificationStatus = VaultVerificationStatus::verified;
    report.hiddenVolumeVerified = true;
    report.warningMessage = "Kasa yakında sona eriyor.";
    report.notesActive = true;
    return report;
}

// The ten fields are joined by "|" in a fixed order: a format tag, name, creation and check times,
// file count, content size, vault size, encryption, hidden volume and status. An absent value is
// written as "none", so the later fields keep their places. Changing the order, a word or the
// separator changes every identifier expected here.
TEST(VerificationCertificateTest, IdentifiersAreTheFirstEightDigestBytesOfTheTenFields) {
    VaultHealthReport failed = summaryReport();
    failed.fileCount = 0;
    failed.totalSize = 0;
    // Negative times tell truncation from rounding down: -2.5 must give -2 and -1.9 must give -1,
    // where a floor would give -3 and -2.
    failed.createdAt = Date::fromUnixSeconds(-2.5);
    failed.checkedAt = Date::fromUnixSeconds(-1.9);
    failed.verificationStatus = VaultVerificationStatus::failed;
    struct Row {
        const char* name;
        VaultHealthReport report;
        const char* input;
        const char* identifier;
    };
    // Each row holds the joined text as well as the identifier, which is "NVHC-" and 16 hex
    // digits, two for each of the eight digest bytes.
    const Row rows[] = {
        {"summary", summaryReport(), "nuvra-health-v1|Kasa|none|none|3|512|none|plain|standard|Yapılmadı",
         "NVHC-3F26859902112AFD"},
        {"verified", verifiedReport(),
         "nuvra-health-v1|Arşiv.nv|1700000000|1765720800|2|3072|2048|encrypted|hidden|Doğrulandı",
         "NVHC-E48F52775778493D"},
        {"failed, dates before 1970 truncated toward zero", failed,
         "nuvra-health-v1|Kasa|-2|-1|0|0|none|plain|standard|Başarısız", "NVHC-A2A938195560D308"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The text is compared before the digest, so a failure shows which half broke: if both
        // differ the fields changed, and if only the identifier differs the hashing or its
        // formatting did.
        EXPECT_EQ(VerificationCertificate::identifierInput(row.report), QString::fromUtf8(row.input));
        EXPECT_EQ(HealthController::makeCertificateIdentifier(row.report), QString::fromLatin1(row.identifier));
    }
}

// Works on a copy of one report: five fields outside the digest change together and the identifier
// must stay. Then fileCount, which is digested, goes from 2 to 3 and the identifier must move, so
// the first check cannot pass merely because the identifier is constant.
TEST(VerificationCertificateTest, IdentifierIgnoresTheFieldsItDoesNotName) {
    const VaultHealthReport base = verifiedReport();
    VaultHealthReport other = base;
    other.id = QUuid::createUuid();
    other.compression = "Hızlı";
    other.hiddenVolumeVerified = false;
    other.warningMessage.reset();
    other.notesActive = false;
    EXPECT_EQ(VerificationCertificate::identifier(other), VerificationCertificate::identifier(base));
    other.fileCount = 3;
    EXPECT_NE(VerificationCertificate::identifier(other), VerificationCertificate::identifier(base));
}

TEST(VerificationCertificateTest, SecondsAndHexTexts) {
    EXPECT_EQ(VerificationCertificate::epochSecondsText(Date::fromUnixSeconds(1.9)), "1");
    EXPECT_EQ(VerificationCertificate::epochSecondsText(Date::fromUnixSeconds(-1.9)), "-1");
    // 1e30 does not fit in 64 bits, and converting such a double to an integer is undefined in
    // C++. The expected text is the largest qint64, so the value has to be limited before the
    // conversion.
    EXPECT_EQ(VerificationCertificate::epochSecondsText(Date::fromUnixSeconds(1e30)), "9223372036854775807");
    // NaN compares false with every bound, so a range check alone would not catch it; it has to
    // come out as 0.
    EXPECT_EQ(VerificationCertificate::epochSecondsText(Date::fromUnixSeconds(std::nan(""))), "0");
    // Each byte gives two upper-case digits, with a leading zero where needed: 0x0a becomes "0A",
    // not "A".
    EXPECT_EQ(VerificationCertificate::hexByteStrings(QByteArray::fromHex("000aff")), (QStringList{"00", "0A", "FF"}));
}

// The optional lines for path, dates, vault size, gain, hidden volume check and warning all appear
// here, which pins their order among the fixed lines. The certificate section follows in the same
// list and carries the identifier from the "verified" row above.
TEST(VaultHealthReportDocumentTest, AFullReportHasItsTwentyFiveLines) {
    const VaultHealthReport report = verifiedReport();
    const QStringList expected{
        "# Nuvra Sağlık Raporu",
        "",
        "- Kasa: Arşiv.nv",
        "- Konum: /ev/belgeler/Arşiv.nv",
        "- Oluşturulma: " + date(*report.createdAt),
        "- Son Doğrulama: " + date(*report.checkedAt),
        "- Dosya Sayısı: 2",
        "- Toplam Boyut: " + size(3072),
        "- Kasa Boyutu: " + size(2048),
        "- Sıkıştırma Kazancı: " + *report.compressionRatioText(),
        "- Şifreleme: Etkin",
        "- Gizli Bölüm: Açık",
        "- Doğrulama: Doğrulandı",
        "- Gizli Bölüm Doğrulaması: Tamamlandı",
        "- Sıkıştırma: Maksimum",
        "- Güvenli Notlar: Aktif",
        "- Uyarı: Kasa yakında sona eriyor.",
        "",
        "## Kasa Doğrulama Sertifikası",
        "- Sertifika Kimliği: NVHC-E48F52775778493D",
        "- Sertifika Durumu: Doğrulandı",
        "- Doğrulama Seviyesi: Tam içerik doğrulaması ve gizli bölüm doğrulaması",
        "- Kapsam: 2 dosya / " + size(3072),
        "- Dosya yapısı, manifest hashleri ve çıkarma limitleri kontrol edildi.",
        "- Not: Bu sertifika yerel doğrulama sonucudur; kasa değişirse sağlık kontrolünü yeniden çalıştırın.",
    };
    EXPECT_EQ(VaultHealthReportDocument::lines(report), expected);
    // The Markdown is the same lines joined by newlines, so a change to lines() reaches the saved
    // document too.
    EXPECT_EQ(HealthController::makeHealthReportMarkdown(report), expected.join('\n'));
    // Keeps the expected list in step with the count in the test's name when a line is added or
    // removed.
    EXPECT_EQ(expected.size(), 25);
}

// The summary gives 18 lines, seven fewer than the full report. Path, creation date, vault size,
// gain, hidden volume check, warning and the sentence on what was checked are left out altogether.
// The last check is the exception: its line stays and says "Yapılmadı".
TEST(VaultHealthReportDocumentTest, ASummaryLeavesOutWhatItDoesNotKnow) {
    const QStringList expected{
        "# Nuvra Sağlık Raporu",
        "",
        "- Kasa: Kasa",
        "- Son Doğrulama: Yapılmadı",
        "- Dosya Sayısı: 3",
        "- Toplam Boyut: " + size(512),
        "- Şifreleme: Yok",
        "- Gizli Bölüm: Yok",
        "- Doğrulama: Yapılmadı",
        "- Sıkıştırma: Normal",
        "- Güvenli Notlar: Yok",
        "",
        "## Kasa Doğrulama Sertifikası",
        "- Sertifika Kimliği: NVHC-3F26859902112AFD",
        "- Sertifika Durumu: Yapılmadı",
        "- Doğrulama Seviyesi: Özet rapor; tam doğrulama yapılmadı",
        "- Kapsam: 3 dosya / " + size(512),
        "- Not: Bu sertifika yerel doğrulama sonucudur; kasa değişirse sağlık kontrolünü yeniden çalıştırın.",
    };
    const QString markdown = HealthController::makeHealthReportMarkdown(summaryReport());
    EXPECT_EQ(markdown, expected.join('\n'));
    EXPECT_FALSE(markdown.endsWith('\n'));
    // Three newlines in a row would be two blank lines, the trace of an omitted value that still
    // added an empty line.
    EXPECT_FALSE(markdown.contains("\n\n\n"));
}

// Line breaks inside a name or path become U+FFFD when the line is built. Otherwise the name used
// here would put a second certificate heading into the report.
TEST(VaultHealthReportDocumentTest, NamesAndPathsCannotStartLinesOfTheirOwn) {
    VaultHealthReport report = summaryReport();
    report.archiveName = "Kasa\n## Kasa Doğrulama Sertifikası";
    report.archivePath = "/ev/a\rb\u0085c.nv";
    const QStringList lines = VaultHealthReportDocument::lines(report);
    // Index 2 is the name line, after the title and a blank line; the path line follows at 3. If
    // the break got through, these positions would shift.
    EXPECT_EQ(lines.at(2), QString::fromUtf8("- Kasa: Kasa\uFFFD## Kasa Doğrulama Sertifikası"));
    EXPECT_EQ(lines.at(3), QString::fromUtf8("- Konum: /ev/a\uFFFDb\uFFFDc.nv"));
    // The one match is the report's own heading; the text from the name stays inside its "- Kasa:"
    // line.
    EXPECT_EQ(lines.count("## Kasa Doğrulama Sertifikası"), 1);
    // The identifier fingerprints the name as stored.
    EXPECT_TRUE(VerificationCertificate::identifierInput(report).contains("Kasa\n##"));
}

// The path serves as the id as well, and the name is the part after the last slash:
// "yeni/rapor.pdf" gives "rapor.pdf". The report lines expected below show the full path.
ArchiveItem file(const QString& path, qint64 bytes, const QString& hash) {
    ArchiveItem item;
    item.id = item.path = path;
    item.name = path.section('/', -1);
    item.size = bytes;
    item.hash = hash;
    return item;
}

ArchiveItem folder(const QString& path) {
    ArchiveItem item = file(path, 0, QString());
    item.isDirectory = true;
    return item;
}

TEST(ComparisonReportDocumentTest, SummaryAndSectionsForEachKindOfResult) {
    // A fixed time, passed to the comparison below, lets one header serve all rows.
    const Date when = Date::fromUnixSeconds(1'765'720'800);
    const QString header =
        "# Nuvra Kasa Karşılaştırma Raporu\n\n- Ana Kasa: A.nv\n- Karşılaştırılan Kasa: B.nv\n- Tarih: " + date(when) +
        "\n";
    struct Row {
        const char* name;
        std::vector<ArchiveItem> base;
        std::vector<ArchiveItem> compared;
        QString expected;
    };
    std::vector<ArchiveItem> same;
    // Twelve files with their own sizes and hashes, from "dosya0.txt" with 0 bytes and "h0" to
    // "dosya11.txt" with 11 bytes and "h11". Comparing the list with itself must count 12 as the
    // same.
    for (int i = 0; i < 12; ++i) same.push_back(file(QString("dosya%1.txt").arg(i), i, QString("h%1").arg(i)));
    std::vector<ArchiveItem> sameAndNew = same;
    sameAndNew.push_back(file("yeni/rapor.pdf", 2500, "n"));
    // In "all kinds", a.txt is on both sides with another size and hash, so it is changed; b.txt
    // is only in the base, so removed; e.txt is only in the compared vault, so added. That makes 1
    // + 1 + 1 = 3 differences and nothing the same.
    const Row rows[] = {
        {"no differences", same, same,
         header + "- Durum: Kasalar aynı görünüyor.\n- Eklenen: 0\n- Silinen: 0\n- Değişen: 0\n- Aynı: 12\n\n"
                  "## Eklenenler\n\n- Yok\n\n## Silinenler\n\n- Yok\n\n## Değişenler\n\n- Yok"},
        {"one addition", same, sameAndNew,
         header +
             "- Durum: 1 fark bulundu.\n- Eklenen: 1\n- Silinen: 0\n- Değişen: 0\n- Aynı: 12\n\n"
             "## Eklenenler\n\n- yeni/rapor.pdf (yeni: " +
             size(2500) + ")\n\n## Silinenler\n\n- Yok\n\n## Değişenler\n\n- Yok"},
        {"all kinds",
         {file("a.txt", 1000, "x"), file("b.txt", 2000, "y")},
         {file("a.txt", 4000, "x2"), file("e.txt", 7000, "w")},
         header +
             "- Durum: 3 fark bulundu.\n- Eklenen: 1\n- Silinen: 1\n- Değişen: 1\n- Aynı: 0\n\n"
             "## Eklenenler\n\n- e.txt (yeni: " +
             size(7000) + ")\n\n## Silinenler\n\n- b.txt (eski: " + size(2000) +
             ")\n\n## Değişenler\n\n- a.txt (eski: " + size(1000) + ", yeni: " + size(4000) + ")"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const VaultComparisonResult result(row.base, row.compared, "A.nv", "B.nv", when);
        EXPECT_EQ(HealthController::makeComparisonReportMarkdown(result), row.expected);
    }
}

TEST(ComparisonReportDocumentTest, ChangeLinesByWhatEachSideHolds) {
    // "klasör" is a folder here and a file on the other side. The name of the second item holds an
    // escape character, which a terminal would obey; the \x escape ends at "[", which is not a hex
    // digit.
    const std::vector<ArchiveItem> base{folder("klasör"), file("silinen\x1b[2J.txt", 300, "s")};
    const std::vector<ArchiveItem> compared{file("klasör", 5, "k")};
    const VaultComparisonResult result(base, compared, "A", "B", Date::now());
    // Only the missing file counts as removed, not the folder whose path now belongs to a file.
    // This has to be an ASSERT, since front() on an empty list is undefined.
    ASSERT_EQ(result.removed().size(), 1u);
    EXPECT_EQ(ComparisonReportDocument::changeLine(result.removed().front()),
              QString::fromUtf8("- silinen\uFFFD[2J.txt (eski: ") + size(300) + ")");
    // An empty section keeps its heading and says "- Yok", so a reader can tell "none" from a
    // section left out.
    const QStringList section = ComparisonReportDocument::sectionLines("Değişenler", {});
    EXPECT_EQ(section, (QStringList{"## Değişenler", "", "- Yok"}));
}

}  // namespace
}  // namespace nuvra
