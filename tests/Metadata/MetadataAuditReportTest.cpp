// The audit report of a staged tree, run on a background worker as the creation flow runs it.

#include <gtest/gtest.h>

#include <QDir>

#include "Core/CancellationToken.h"
#include "Metadata/MetadataTestSupport.h"
#include "Metadata/OfficeSamples.h"
#include "Metadata/PdfSamples.h"
#include "Models/ArchiveError.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"
#include "support/ArchiveErrors.h"
#include "support/ArchiveTestTree.h"

namespace nuvra {
namespace {

using metadatatest::PdfSample;
using testsupport::archiveErrorOf;

// One report entry in a form the tests can write as a literal. The tags are a list, so their order
// is compared as well as their text.
struct Expected {
    QString path;
    QString kind;
    QStringList tags;
    QString action;
};

// The planned actions are compared word for word, so a change to the report's wording must be made
// here too. The two office texts differ only in that the aggressive one also names the thumbnails.
const QString kPdfAction = QStringLiteral("PDF belge bilgileri temizlenerek dosya yeniden yazılacak.");
const QString kOfficeAction =
    QStringLiteral("OpenXML belge özellikleri ve özelleştirilmiş üst veri kayıtları kaldırılacak.");
const QString kOfficeAggressiveAction =
    QStringLiteral("OpenXML belge özellikleri, küçük resimler ve özelleştirilmiş üst veri kayıtları kaldırılacak.");
const QString kSidecarAction = QStringLiteral("Bu üst veri yan dosyası arşive dahil edilmeyecek.");

// The title is wrapped in the parentheses of a PDF string, so it must not hold an unbalanced one.
// A producer is expected to add the technical tag beside the one for document details.
PdfSample titled(const char* title, bool withProducer = false) {
    PdfSample sample;
    sample.info = {{"/Title", std::string("(") + title + ")"}};
    if (withProducer) sample.info.push_back({"/Producer", "(Yazıcı)"});
    return sample;
}

class MetadataAuditReportTest : public TemporaryBaseFixture {
protected:
    // Lays out 13 visible files and one hidden file under Staged, and a presentation beside that
    // folder which serves as a second root. The counts and entries expected below depend on this
    // exact set, so a file added here changes them.
    void SetUp() override {
        TemporaryBaseFixture::SetUp();
        m_staged = scratch() + QStringLiteral("/Staged");
        const auto file = [&](const QString& relative, const QByteArray& content) {
            QDir().mkpath(QFileInfo(m_staged + u'/' + relative).path());
            writeFile(m_staged + u'/' + relative, content);
        };
        const auto pdf = [&](const QString& relative, const PdfSample& sample) {
            QDir().mkpath(QFileInfo(m_staged + u'/' + relative).path());
            metadatatest::writePdf(m_staged + u'/' + relative, sample);
        };
        // Nothing but a JPEG's start and end markers, so there is no segment that could hold
        // metadata.
        file("Photos/b.jpg", QByteArray("\xFF\xD8\xFF\xD9", 4));
        file("Photos/A.png", "not much of a picture");
        file("Photos/IMG_0001.jpg", QByteArray("\xFF\xD8\xFF\xD9", 4));
        file("Photos/IMG_0001.xmp", "<x:xmpmeta/>");
        file("Photos/notes.txt", "notlar");
        pdf("Docs/report.pdf", titled("Rapor", true));
        PdfSample producerOnly;
        producerOnly.info = {{"/Producer", "(Yazıcı)"}};
        pdf("Docs/producer.PDF", producerOnly);
        pdf("Docs/blank.pdf", PdfSample{});
        pdf(QStringLiteral("Docs/line\nbreak.pdf"), titled("Satır"));
        // Two folders whose names differ only in case, so the tree needs a case-sensitive file
        // system.
        pdf("mixed/b.pdf", titled("b"));
        pdf("Mixed/a.pdf", titled("a"));
        pdf(".hidden.pdf", titled("gizli"));
        QDir().mkpath(m_staged + "/Docs");
        // The thumbnail is what sets the two modes apart for this file: the standard audit leaves
        // it out of the tags, the aggressive one lists it.
        metadatatest::writeOfficePackage(
            m_staged + "/Docs/letter.docx",
            {"docx", {"docProps/core.xml", "docProps/app.xml", "docProps/thumbnail.jpeg"}});
        metadatatest::writeOfficePackage(m_staged + "/Docs/clean.xlsx", {"xlsx", {}});
        m_deck = scratch() + QStringLiteral("/deck.pptx");
        metadatatest::writeOfficePackage(m_deck, {"pptx", {"docProps/custom.xml"}});
    }

    // An empty list stands for both roots, so a test cannot use this helper to audit no roots at
    // all. The lambda may capture by reference because result() waits for the worker before the
    // arguments go away, and it also brings the worker's error to the caller, as the link test
    // needs.
    MetadataAuditReport audit(MetadataProtectionMode mode, QStringList roots = {}) {
        if (roots.isEmpty()) roots = {m_staged, m_deck};
        return m_worker.run(CancellationToken(), [&] { return m_worker.auditMetadata(roots, mode); }).result();
    }

    static std::vector<Expected> entriesOf(const MetadataAuditReport& report) {
        std::vector<Expected> entries;
        for (const MetadataAuditEntry& e : report.entries)
            entries.push_back(
                {e.path, e.fileKind, QStringList(e.detectedTags.begin(), e.detectedTags.end()), e.plannedAction});
        return entries;
    }

    // The size is asserted first because the loop indexes both lists. A failed assertion leaves
    // only this helper, and the test that called it goes on.
    static void expectEntries(const MetadataAuditReport& report, const std::vector<Expected>& expected) {
        const std::vector<Expected> actual = entriesOf(report);
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(expected[i].path.toStdString());
            EXPECT_EQ(actual[i].path, expected[i].path);
            EXPECT_EQ(actual[i].kind, expected[i].kind);
            EXPECT_EQ(actual[i].tags, expected[i].tags);
            EXPECT_EQ(actual[i].action, expected[i].action);
        }
    }

    QString m_staged;
    QString m_deck;
    ArchiveBackgroundWorker m_worker{QStringLiteral("general")};
};

// Pictures without metadata, a plain text file, a PDF without fields and an office package without
// properties are counted and give no entry; the hidden PDF is neither; a name's line break is no line break.
TEST_F(MetadataAuditReportTest, StandardModeReportsEachFileWithFindingsSortedIgnoringCase) {
    const MetadataAuditReport report = audit(MetadataProtectionMode::standard);
    EXPECT_EQ(report.mode, MetadataProtectionMode::standard);
    // 13 visible files under Staged and the presentation make 14. Seven of them give an entry; the
    // other seven, the sidecar among them, are only counted.
    EXPECT_EQ(report.scannedFileCount, 14);
    EXPECT_FALSE(report.id.isNull());
    // The presentation comes first because d sorts before s once case is ignored; by plain
    // character codes the capital S of Staged would lead.
    expectEntries(report,
                  {
                      {"deck.pptx", "Office Belgesi", {"OpenXML Özel Özellikler"}, kOfficeAction},
                      {"Staged/Docs/letter.docx",
                       "Office Belgesi",
                       {"OpenXML Temel Özellikleri", "OpenXML Uygulama Özellikleri"},
                       kOfficeAction},
                      {QStringLiteral("Staged/Docs/line\uFFFDbreak.pdf"), "PDF", {"PDF Belge Bilgileri"}, kPdfAction},
                      {"Staged/Docs/producer.PDF", "PDF", {"PDF Teknik Bilgileri"}, kPdfAction},
                      {"Staged/Docs/report.pdf", "PDF", {"PDF Belge Bilgileri", "PDF Teknik Bilgileri"}, kPdfAction},
                      {"Staged/Mixed/a.pdf", "PDF", {"PDF Belge Bilgileri"}, kPdfAction},
                      {"Staged/mixed/b.pdf", "PDF", {"PDF Belge Bilgileri"}, kPdfAction},
                  });
    EXPECT_TRUE(metadatatest::metadataWorkingItems(rootPath()).isEmpty());
}

TEST_F(MetadataAuditReportTest, AggressiveModeAddsTheSidecarAndTheThumbnails) {
    // Five files in Photos and the presentation make 6. Entry paths start at the root's own name,
    // so the sidecar is listed under Photos and not under Staged/Photos.
    const MetadataAuditReport report = audit(MetadataProtectionMode::aggressive, {m_staged + "/Photos", m_deck});
    EXPECT_EQ(report.scannedFileCount, 6);
    expectEntries(report, {
                              {"deck.pptx", "Office Belgesi", {"OpenXML Özel Özellikler"}, kOfficeAggressiveAction},
                              {"Photos/IMG_0001.xmp", "Yan Dosya", {"Üst Veri Yan Dosyası"}, kSidecarAction},
                          });

    // A root that is a file is listed by its bare name. The thumbnail's tag comes first although
    // its part was the last one given to the package, so the tags do not follow the order of the
    // parts.
    const MetadataAuditReport letter = audit(MetadataProtectionMode::aggressive, {m_staged + "/Docs/letter.docx"});
    expectEntries(letter, {{"letter.docx",
                            "Office Belgesi",
                            {"OpenXML Küçük Resim", "OpenXML Temel Özellikleri", "OpenXML Uygulama Özellikleri"},
                            kOfficeAggressiveAction}});
}

TEST_F(MetadataAuditReportTest, DisabledModeLooksAtNothing) {
    // The root does not exist, so the empty report also shows that a missing path raises no error
    // in this mode.
    const MetadataAuditReport report = audit(MetadataProtectionMode::disabled, {scratch() + "/does-not-exist"});
    EXPECT_EQ(report.mode, MetadataProtectionMode::disabled);
    EXPECT_EQ(report.scannedFileCount, 0);
    EXPECT_TRUE(report.entries.empty());
}

TEST_F(MetadataAuditReportTest, ALinkInsideAStagedFolderFailsTheWholeAudit) {
    // symlink() does not check its target, so this works whether or not the target exists. The
    // other files in the tree are sound, yet no partial report is expected.
    ASSERT_EQ(::symlink("/etc/hostname", QFile::encodeName(m_staged + "/Docs/zz-link.pdf").constData()), 0);
    EXPECT_EQ(archiveErrorOf([&] { audit(MetadataProtectionMode::standard); }), ArchiveError::invalidArchiveState);
}

TEST_F(MetadataAuditReportTest, AStagedRootNamedWithALeadingDotIsWalked) {
    // The same file is left out of the count when the walk meets it inside Staged; named as a
    // root, it is examined like any other.
    const MetadataAuditReport report = audit(MetadataProtectionMode::standard, {m_staged + "/.hidden.pdf"});
    EXPECT_EQ(report.scannedFileCount, 1);
    expectEntries(report, {{".hidden.pdf", "PDF", {"PDF Belge Bilgileri"}, kPdfAction}});
}

}  // namespace
}  // namespace nuvra
