// PDF detection and scrubbing, checked by our own detection and by qpdf's command-line tool.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QFile>
#include <QRegularExpression>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

#include "Core/CancellationToken.h"
#include "Core/Localization.h"
#include "Metadata/HostilePdfs.h"
#include "Metadata/MetadataAuditEntries.h"
#include "Metadata/MetadataSanitizer.h"
#include "Metadata/MetadataTestSupport.h"
#include "Metadata/PdfMetadata.h"
#include "Metadata/PdfSamples.h"
#include "Models/ArchiveError.h"
#include "support/ArchiveErrors.h"
#include "support/TestFiles.h"

namespace nuvra {
namespace {

using metadatatest::PdfBomb;
using metadatatest::PdfSample;
using metadatatest::runTool;
using metadatatest::writePdf;
using metadatatest::xmpPacket;
using testsupport::archiveErrorOf;

// The two labels also sort in this order, "PDF B" before "PDF T", and the sorted comparisons below
// rely on it when a file has both.
const QString kDescriptive = QStringLiteral("PDF Belge Bilgileri");
const QString kTechnical = QStringLiteral("PDF Teknik Bilgileri");
// Expected as the sole label when a document could not be examined. The tests pair it with a scrub
// that fails with metadataSanitizationFailed.
const QString kUnchecked = QStringLiteral("Üst Veri Denetlenemedi");

// Runs qpdf and hands back what it printed. A bad exit code is recorded with EXPECT, since ASSERT
// cannot be used in a function that returns a value, so callers still receive the output of a
// failed run.
QString qpdfOutput(const QStringList& arguments) {
    const auto result = runTool(QStringLiteral("qpdf"), arguments);
    EXPECT_TRUE(result.exitCode == 0 || result.exitCode == 3) << result.output.toStdString();  // 3: warnings
    return result.output;
}

// Each key becomes its own --json-key option, which limits the report to the parts a test asks
// for, and the path goes last. Output that is not JSON makes the parse throw, which fails the
// calling test.
nlohmann::json qpdfJson(const QString& pdf, const QStringList& keys) {
    QStringList arguments{QStringLiteral("--json=2")};
    for (const QString& key : keys) arguments << QStringLiteral("--json-key=") + key;
    return nlohmann::json::parse(qpdfOutput(arguments << pdf).toStdString());
}

// The catalog's own keys, as qpdf lists the document's objects.
nlohmann::json catalogOf(const QString& pdf) {
    // In qpdf's version 2 JSON the "qpdf" part is an array whose second element maps object names
    // to objects. The trailer's /Root is a reference such as "1 0 R", and the matching entry is
    // named "obj:1 0 R", so the prefix alone turns one into the other.
    const nlohmann::json objects = qpdfJson(pdf, {QStringLiteral("qpdf")})["qpdf"][1];
    const std::string root = objects["trailer"]["value"]["/Root"];
    return objects["obj:" + root]["value"];
}

// The most this process has held in memory so far, in bytes.
qint64 peakResidentBytes() {
    // Linux gives ru_maxrss in KiB, hence the factor of 1024. The figure is a high-water mark that
    // does not fall when memory is freed, so it is useful as a difference between two readings
    // around the work being measured.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

// The two strings of a document's trailer /ID, as qpdf shows them.
QStringList trailerIds(const QString& pdf) {
    const QString trailer = qpdfOutput({QStringLiteral("--show-object=trailer"), pdf});
    // Both strings must be lower-case hex in angle brackets, with optional spaces around them.
    // When the trailer has no such pair the result is an empty list, so a caller that needs both
    // checks for a size of 2 first.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("/ID \\[ *<([0-9a-f]+)> *<([0-9a-f]+)> *\\]")).match(trailer);
    if (!match.hasMatch()) return {};
    return {match.captured(1), match.captured(2)};
}

// The values are PDF syntax, not plain text: writePdf parses each one, so "(Rapor)" becomes a
// string, "42" a number and "[]" an empty array.
PdfSample withInfo(std::vector<std::pair<std::string, std::string>> info) {
    PdfSample sample;
    sample.info = std::move(info);
    return sample;
}

// The packet is stored on the catalog. An empty string means that no packet is written at all.
PdfSample withXmp(std::string packet) {
    PdfSample sample;
    sample.xmp = std::move(packet);
    return sample;
}

// A packet whose description holds `body`, with the namespaces of the rights and the edit history declared.
std::string packetWith(const std::string& body) {
    // The start tag of the description is left open on purpose. A body either continues it with
    // attributes and then closes it, or begins with the closing bracket and goes on with child
    // elements; a body without that bracket gives malformed XML.
    return "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
           "<rdf:Description rdf:about=\"\" xmlns:xmpRights=\"http://ns.adobe.com/xap/1.0/rights/\" "
           "xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\" "
           "xmlns:stRef=\"http://ns.adobe.com/xap/1.0/sType/ResourceRef#\" "
           "xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\" " +
           body + "</rdf:Description></rdf:RDF></x:xmpmeta>";
}

// Works in the scratch directory of the base fixture. Sources get a name from each test, while
// most copies share one path, so a test that loops has to remove the copy before it can say
// anything about the next one.
class PdfMetadataTest : public TemporaryBaseFixture {
protected:
    // Writing a second sample under the same name replaces the first, which the table-driven test
    // below uses for its cases.
    QString pdf(const QString& name, const PdfSample& sample) {
        const QString path = scratch() + u'/' + name;
        writePdf(path, sample);
        return path;
    }
    QString copyPath() const { return scratch() + QStringLiteral("/copy.pdf"); }
};

// Each case is asked twice, with and without technical fields. In the table the second answer
// equals the first with the technical label taken out: a producer alone gives one label for the
// audit and none for the check of a copy.
TEST_F(PdfMetadataTest, LabelsOfTheInformationDictionaryAndTheCatalogPacket) {
    struct Case {
        const char* name;
        PdfSample sample;
        QStringList audit;    // technical fields counted, as the audit asks in every mode
        QStringList checked;  // as the check of a written copy asks
    };
    // The cases fix what counts as a value. Blank strings, empty arrays and null give no label,
    // while a number does. Keys outside the known ones, such as /Company, count as descriptive,
    // but /Trapped, an XMP identifier and a PDF/A conformance claim count as nothing.
    const Case cases[] = {
        {"nothing", {}, {}, {}},
        {"producer only", withInfo({{"/Producer", "(Yazıcı 1.0)"}}), {kTechnical}, {}},
        {"blank title", withInfo({{"/Title", "(  \\n\\t )"}}), {}, {}},
        {"empty keywords list", withInfo({{"/Keywords", "[]"}, {"/Author", "null"}}), {}, {}},
        {"title and creation date",
         withInfo({{"/Title", "(Rapor)"}, {"/CreationDate", "(D:20240101120000Z)"}}),
         {kDescriptive, kTechnical},
         {kDescriptive}},
        {"numeric subject", withInfo({{"/Subject", "42"}}), {kDescriptive}, {kDescriptive}},
        {"unicode author", withInfo({{"/Author", "<FEFF004100790219>"}}), {kDescriptive}, {kDescriptive}},
        {"XMP title only",
         withXmp(xmpPacket("dc:title", "<rdf:Alt><rdf:li xml:lang=\"x-default\">Gizli</rdf:li></rdf:Alt>")),
         {kDescriptive},
         {kDescriptive}},
        {"XMP producer only", withXmp(xmpPacket("pdf:Producer", "Yazıcı")), {kTechnical}, {}},
        {"XMP empty title", withXmp(xmpPacket("dc:title", "<rdf:Alt><rdf:li> </rdf:li></rdf:Alt>")), {}, {}},
        {"XMP identifier only", withXmp(xmpPacket("xmpMM:DocumentID", "uuid:1")), {}, {}},
        // Keys and properties outside the fixed lists, as office suites and rights tools write them.
        {"company only", withInfo({{"/Company", "(Yilmaz Ltd.)"}}), {kDescriptive}, {kDescriptive}},
        {"source file date only",
         withInfo({{"/SourceModified", "(D:20240101120000)"}}),
         {kDescriptive},
         {kDescriptive}},
        {"blank company and trapped", withInfo({{"/Company", "( )"}, {"/Trapped", "/False"}}), {}, {}},
        {"XMP rights owner only",
         withXmp(packetWith("><xmpRights:Owner><rdf:Bag><rdf:li>Ayse Yilmaz</rdf:li></rdf:Bag></xmpRights:Owner>")),
         {kDescriptive},
         {kDescriptive}},
        {"XMP source path in a short-form structure",
         withXmp(packetWith("><xmpMM:DerivedFrom stRef:filePath=\"/home/ayse/rapor.odt\"/>")),
         {kDescriptive},
         {kDescriptive}},
        {"XMP property as an attribute",
         withXmp(packetWith("xmpRights:Marked=\"True\">")),
         {kDescriptive},
         {kDescriptive}},
        {"XMP conformance claim only", withXmp(packetWith("pdfaid:part=\"2\" pdfaid:conformance=\"B\">")), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = pdf(QStringLiteral("sample.pdf"), c.sample);
        // Sorting makes this comparison independent of the order in which the tags are found.
        EXPECT_EQ(testsupport::sortedCopy(pdfMetadataTags(path, true)), c.audit);
        EXPECT_EQ(testsupport::sortedCopy(pdfMetadataTags(path, false)), c.checked);
        // The audit entry says the same in both active modes.
        for (auto mode : {MetadataProtectionMode::standard, MetadataProtectionMode::aggressive}) {
            const auto entry = MetadataAuditEntries::entry(path, QStringLiteral("sample.pdf"), mode);
            // An entry must exist exactly when the audit finds a label. This is an ASSERT because
            // the lines below read the entry, and the cases without labels leave the loop body
            // just after it.
            ASSERT_EQ(entry.has_value(), !c.audit.isEmpty());
            if (!entry) continue;
            EXPECT_EQ(entry->fileKind, QStringLiteral("PDF"));
            // Unlike the tags above, these are compared unsorted, so the entry itself has to list
            // the descriptive label before the technical one.
            EXPECT_EQ(QStringList(entry->detectedTags.begin(), entry->detectedTags.end()), c.audit);
            EXPECT_EQ(entry->plannedAction,
                      QStringLiteral("PDF belge bilgileri temizlenerek dosya yeniden yazılacak."));
        }
    }
}

// The sample carries metadata in four places: the information dictionary, the catalog's packet,
// and a packet and a /PieceInfo on each of three pages. Our own detection is asked first, then
// qpdf looks at each place independently, so a blind spot in our detection cannot hide a leftover.
TEST_F(PdfMetadataTest, TheScrubbedCopyHasNoDocumentMetadataByOurDetectionAndByQpdf) {
    PdfSample sample = withInfo({{"/Title", "(Rapor)"}, {"/Author", "(Ayşe)"}, {"/Producer", "(Yazıcı)"}});
    sample.pages = 3;
    sample.xmp = xmpPacket("dc:creator", "<rdf:Seq><rdf:li>Ayşe</rdf:li></rdf:Seq>");
    sample.pageMetadata = true;
    // The upper-case extension is part of the test: the scrubber must accept it just as it does
    // ".pdf".
    const QString source = pdf(QStringLiteral("Rapor.PDF"), sample);
    // Kept to show afterwards that the scrub wrote to the copy alone and left the source unchanged
    // byte for byte.
    const QByteArray original = TemporaryBaseFixture::readFile(source);

    ASSERT_TRUE(sanitizePdf(source, copyPath()));
    EXPECT_TRUE(pdfMetadataTags(copyPath(), true).isEmpty());
    EXPECT_EQ(TemporaryBaseFixture::readFile(source), original);
    // Mode 0600 lets the owner alone read and write the copy.
    EXPECT_EQ(modeOf(copyPath()), 0600u);

    const QString trailer = qpdfOutput({QStringLiteral("--show-object=trailer"), copyPath()});
    EXPECT_FALSE(trailer.contains(QStringLiteral("/Info"))) << trailer.toStdString();
    // The same question put to the source must find /Info; otherwise the check on the copy would
    // pass even if qpdf printed the trailer in another form.
    EXPECT_TRUE(qpdfOutput({QStringLiteral("--show-object=trailer"), source}).contains(QStringLiteral("/Info")));
    EXPECT_EQ(qpdfOutput({QStringLiteral("--show-npages"), copyPath()}).trimmed(), QStringLiteral("3"));
    EXPECT_FALSE(catalogOf(copyPath()).contains("/Metadata"));
    const nlohmann::json pages = qpdfJson(copyPath(), {QStringLiteral("pages")})["pages"];
    const nlohmann::json objects = qpdfJson(copyPath(), {QStringLiteral("qpdf")})["qpdf"][1];
    for (const auto& page : pages) {
        // The page list names each page by a reference such as "3 0 R", and the dictionary itself
        // is found in the object map under "obj:3 0 R".
        const auto& dictionary = objects["obj:" + page["object"].get<std::string>()]["value"];
        EXPECT_FALSE(dictionary.contains("/Metadata"));
        EXPECT_FALSE(dictionary.contains("/PieceInfo"));
    }
}

// A packet of the document's own wherever it sits is found and removed, as a page's is; a picture's own packet
// is the picture's, and stays. qpdf's plain rewrite of each file shows every packet's text.
TEST_F(PdfMetadataTest, PacketsOfFontsAnnotationsFieldsAndThePageTreeGoAPicturesStays) {
    using metadatatest::PacketOwner;
    const QString creator = QStringLiteral("Ayşe Yılmaz");
    const QString pictureCreator = QString::fromLatin1(metadatatest::kPictureCreator);
    const struct {
        const char* name;
        PacketOwner owner;
    } cases[] = {
        {"font-descriptor.pdf", PacketOwner::fontDescriptor}, {"annotation.pdf", PacketOwner::annotation},
        {"form-field.pdf", PacketOwner::formField},           {"page-tree.pdf", PacketOwner::pageTree},
        {"picture-only.pdf", PacketOwner::pictureOnly},
    };
    // Rewrites a file to standard output with its streams uncompressed and no object streams, so a
    // plain text search reaches packets that compression would hide in the raw bytes.
    const auto plainText = [](const QString& pdf) {
        return qpdfOutput(
            {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), pdf, QStringLiteral("-")});
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = scratch() + u'/' + QLatin1String(c.name);
        metadatatest::writePdfWithPacketOn(source, c.owner, creator.toStdString());
        // The picture carries its packet in all five files. In the last one it is the sole packet,
        // so there the creator's text must be missing from the source and the audit must report
        // nothing.
        const bool documentPacket = c.owner != PacketOwner::pictureOnly;
        // Checked before the scrub: if the text could not be seen in the source, its absence from
        // the copy would prove nothing.
        ASSERT_EQ(plainText(source).contains(creator), documentPacket);
        ASSERT_TRUE(plainText(source).contains(pictureCreator));
        EXPECT_EQ(pdfMetadataTags(source, true), documentPacket ? QStringList{kDescriptive} : QStringList{});

        ASSERT_TRUE(sanitizePdf(source, copyPath()));
        const QString copy = plainText(copyPath());
        EXPECT_FALSE(copy.contains(creator));
        EXPECT_TRUE(copy.contains(pictureCreator)) << "the picture lost its own packet";
        EXPECT_TRUE(pdfMetadataTags(copyPath(), true).isEmpty());
        EXPECT_EQ(qpdfOutput({QStringLiteral("--show-npages"), copyPath()}).trimmed(), QStringLiteral("1"));
        // Removed so that the next case cannot pass by reading the copy left by this one.
        QFile::remove(copyPath());
    }
}

// The trailer's /Info and a catalog key refer to the same object here. Dropping the trailer's
// reference would leave the object reachable and so written to the copy, which is why its contents
// have to be cleared as well.
TEST_F(PdfMetadataTest, AnInformationDictionaryAlsoReachableFromTheCatalogIsClearedThere) {
    PdfSample sample = withInfo({{"/Title", "(Gizli Rapor)"}, {"/Author", "(Jane Roe)"}});
    sample.infoInCatalog = true;
    const QString source = pdf(QStringLiteral("Rapor.pdf"), sample);
    // Shows that the text stands uncompressed in the source, where a search of the raw bytes can
    // find it.
    ASSERT_TRUE(TemporaryBaseFixture::readFile(source).contains("Jane Roe"));

    ASSERT_TRUE(sanitizePdf(source, copyPath()));
    const QByteArray copy = TemporaryBaseFixture::readFile(copyPath());
    EXPECT_FALSE(copy.contains("Jane Roe"));
    EXPECT_FALSE(copy.contains("Gizli Rapor"));
    EXPECT_TRUE(pdfMetadataTags(copyPath(), true).isEmpty());
    EXPECT_EQ(qpdfOutput({QStringLiteral("--show-npages"), copyPath()}).trimmed(), QStringLiteral("2"));
}

// A copy of the pages alone would lose all of these.
TEST_F(PdfMetadataTest, TheScrubKeepsOutlineFormsDestinationsAttachmentsPageLabelsAndStructure) {
    PdfSample sample = withInfo({{"/Title", "(Form)"}});
    sample.documentParts = true;
    const QString source = pdf(QStringLiteral("form.pdf"), sample);
    ASSERT_TRUE(sanitizePdf(source, copyPath()));

    const nlohmann::json copy = qpdfJson(copyPath(), {QStringLiteral("outlines"), QStringLiteral("acroform"),
                                                      QStringLiteral("attachments"), QStringLiteral("pagelabels")});
    // The size is asserted before element 0 is read, here and for the form fields, so a lost part
    // ends the test instead of indexing an empty array.
    ASSERT_EQ(copy["outlines"].size(), 1u);
    // An outline item keeps its text under /Title, the same key the information dictionary uses.
    // The scrub therefore has to clear the key by where it sits and not wherever it occurs.
    EXPECT_EQ(copy["outlines"][0]["title"], "Giriş");
    ASSERT_EQ(copy["acroform"]["fields"].size(), 1u);
    EXPECT_EQ(copy["acroform"]["fields"][0]["fullname"], "ad");
    EXPECT_EQ(copy["acroform"]["fields"][0]["value"], "u:Ayşe");  // qpdf marks text strings with "u:"
    EXPECT_TRUE(copy["attachments"].contains("ek.txt"));
    EXPECT_EQ(copy["pagelabels"].size(), 1u);
    const nlohmann::json catalog = catalogOf(copyPath());
    for (const char* key : {"/Names", "/StructTreeRoot", "/MarkInfo"}) EXPECT_TRUE(catalog.contains(key)) << key;
    EXPECT_EQ(qpdfOutput({QStringLiteral("--show-npages"), copyPath()}).trimmed(), QStringLiteral("2"));
}

TEST_F(PdfMetadataTest, WhatIsNotAReadablePdfFindsNothingAndFailsTheScrub) {
    const QString fake = scratch() + QStringLiteral("/fake.pdf");
    // The text starts with a PDF header but has no objects, cross-reference table or trailer, so
    // what fails is the reading of the document and not the look at its first bytes.
    writeFile(fake, "%PDF-1.7 hardly a document");
    EXPECT_TRUE(pdfMetadataTags(fake, true).isEmpty());
    // Detection answers an unreadable file with an empty list, while the scrub throws. The
    // difference matters to callers: an empty list by itself does not prove that a file has no
    // metadata.
    EXPECT_EQ(archiveErrorOf([&] { sanitizePdf(fake, copyPath()); }), ArchiveError::metadataSanitizationFailed);
    EXPECT_FALSE(exists(copyPath()));

    // Another extension is not this scrubber's: nothing is read or written.
    const QString named = pdf(QStringLiteral("report.pdfx"), withInfo({{"/Title", "(x)"}}));
    // This file is a complete PDF with a title, so the extension alone decides. The answer is
    // false and not an exception, which sets "not handled here" apart from "handled and failed".
    EXPECT_FALSE(sanitizePdf(named, copyPath()));
    EXPECT_TRUE(pdfMetadataTags(named, true).isEmpty());
    EXPECT_FALSE(exists(copyPath()));
}

// A stream that would inflate to a gigabyte from a file of about a megabyte is not inflated, by the audit
// or by the scrub: the document cannot be checked. One of a megabyte in the same places is read as usual.
TEST_F(PdfMetadataTest, AStreamInflatingFarPastItsDocumentIsNeverInflated) {
    constexpr quint64 kMiB = 1 << 20;
    // Each place is tried with a huge stream and with a small one. The small ones expect the
    // ordinary descriptive label, so a reader that refused every stream in these places would fail
    // as well.
    const struct {
        const char* name;
        PdfBomb bomb;
        quint64 inflated;
        QStringList labels;
    } cases[] = {
        {"metadata-bomb.pdf", PdfBomb::catalogMetadata, 1024 * kMiB, {kUnchecked}},
        {"object-stream-bomb.pdf", PdfBomb::infoObjectStream, 1024 * kMiB, {kUnchecked}},
        {"metadata-plain.pdf", PdfBomb::catalogMetadata, kMiB, {kDescriptive}},
        {"object-stream-plain.pdf", PdfBomb::infoObjectStream, kMiB, {kDescriptive}},
        // qpdf inflates a cross-reference stream whole while it opens the file, before anything can be asked.
        {"cross-reference-bomb.pdf", PdfBomb::crossReferenceStream, 512 * kMiB, {kUnchecked}},
        // Its rows become entries of qpdf's table, so a few megabytes of them past the document are refused too.
        {"cross-reference-rows.pdf", PdfBomb::crossReferenceStream, 8 * kMiB, {kUnchecked}},
        {"cross-reference-plain.pdf", PdfBomb::crossReferenceStream, 0, {kDescriptive}},
    };
    MetadataSanitizer sanitizer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = scratch() + u'/' + QLatin1String(c.name);
        metadatatest::writePdfBomb(path, c.bomb, c.inflated);
        // Below 2 MiB on disk, a stream of 1024 MiB is more than 512 times the size of its whole
        // file.
        ASSERT_LT(QFileInfo(path).size(), 2 << 20);

        // Read after the sample is written, so memory spent on building the file is already part
        // of the starting peak and does not count against the reading.
        const qint64 peakBefore = peakResidentBytes();
        for (const auto mode : {MetadataProtectionMode::standard, MetadataProtectionMode::aggressive}) {
            const auto entry = MetadataAuditEntries::entry(path, QLatin1String(c.name), mode);
            ASSERT_TRUE(entry.has_value());
            EXPECT_EQ(QStringList(entry->detectedTags.begin(), entry->detectedTags.end()), c.labels);
            // An unchecked document must also be refused by the sanitizer, in both modes and
            // without leaving a copy. The others must come out with no labels and with their one
            // page.
            if (c.labels == QStringList{kUnchecked}) {
                EXPECT_EQ(archiveErrorOf([&] { sanitizer.sanitizeMetadata(path, copyPath(), mode); }),
                          ArchiveError::metadataSanitizationFailed);
                EXPECT_FALSE(exists(copyPath()));
            } else {
                ASSERT_TRUE(sanitizer.sanitizeMetadata(path, copyPath(), mode));
                EXPECT_TRUE(pdfMetadataTags(copyPath(), true).isEmpty());
                EXPECT_EQ(qpdfOutput({QStringLiteral("--show-npages"), copyPath()}).trimmed(), QStringLiteral("1"));
                // The second mode writes to the same path, and a later refused case expects no
                // file there.
                QFile::remove(copyPath());
            }
        }
        // The scrub on its own reads no more of the stream than the audit does.
        try {
            // Both outcomes are accepted, because this call is made for its memory use alone; what
            // a refusal looks like was checked above through the sanitizer.
            sanitizePdf(path, copyPath());
        } catch (const ArchiveError&) {
        }
        QFile::remove(copyPath());
        // Holding even the 512 MiB stream in memory would break this limit of 200 MiB. The 8 MiB
        // case would stay under it, so that one is caught by its expected label instead.
        EXPECT_LT(peakResidentBytes() - peakBefore, qint64(200 * kMiB));
    }
}

// Streams that each stay within the bound but take long together: a cancel stops the audit and the scrub
// mid-way, and the scrub leaves no copy (how soon is measured by nuvra-bench's interruption figures).
TEST_F(PdfMetadataTest, ACancelStopsTheReadingWithinASecond) {
    const QString path = scratch() + QStringLiteral("/slow.pdf");
    // 15 << 20 is 15,728,640 bytes, and 128 streams of that size come to 1,920 MiB. The reading
    // has to last longer than the 100 ms before the cancel, or nothing would be thrown.
    metadatatest::writePdfWithObjectStreams(path, 128, 15 << 20);
    const struct {
        const char* name;
        std::function<void()> read;
    } cases[] = {
        {"audit", [&] { pdfMetadataFindings(path, true); }},
        {"scrub", [&] { sanitizePdf(path, copyPath()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CancellationToken token;
        // Neither function under test takes a token, so the scope is what makes this one visible
        // to them. It stays in place until the end of the loop body, after the read has stopped.
        CancellationScope scope(token);
        // The thread holds the token by reference and must be joined before the token goes out of
        // scope. EXPECT_THROW catches whatever the read throws, so the join below is reached in
        // each case; destroying a thread that is still joinable would end the process.
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            token.cancel();
        });
        EXPECT_THROW(c.read(), TaskCancelled);
        canceller.join();
        EXPECT_FALSE(exists(copyPath()));
    }
}

// Packing the same files twice gives the same vault content: the scrubbed copy of a document is the same
// bytes every time, and its /ID comes from that content, so it no longer names the user's original file.
TEST_F(PdfMetadataTest, TheSameSourceAlwaysGivesTheSameCopyWithAnIdOfItsOwn) {
    PdfSample sample = withInfo({{"/Title", "(Rapor)"}, {"/Producer", "(Yazar 1.0)"}});
    sample.xmp = xmpPacket("dc:creator", "<rdf:Seq><rdf:li>Ayse</rdf:li></rdf:Seq>");
    sample.pageMetadata = true;
    sample.documentParts = true;
    const QString source = pdf(QStringLiteral("source.pdf"), sample);
    // Changed after the source was written, so the two documents share all their metadata and
    // parts and differ in their pages. Their copies must then get different identifiers, which an
    // identifier fixed for all copies would not pass.
    sample.pages = 3;
    const QString other = pdf(QStringLiteral("other.pdf"), sample);
    const QStringList sourceIds = trailerIds(source);
    ASSERT_EQ(sourceIds.size(), 2);

    const QString first = scratch() + QStringLiteral("/first.pdf");
    const QString second = scratch() + QStringLiteral("/second.pdf");
    const QString otherCopy = scratch() + QStringLiteral("/other-copy.pdf");
    ASSERT_TRUE(sanitizePdf(source, first));
    ASSERT_TRUE(sanitizePdf(source, second));
    ASSERT_TRUE(sanitizePdf(other, otherCopy));
    // Compares whole files, so a time stamp or a random identifier anywhere in the copy would show
    // up here.
    EXPECT_EQ(readFile(first), readFile(second));

    const QStringList copyIds = trailerIds(first);
    ASSERT_EQ(copyIds.size(), 2);
    // Neither string of the copy may equal either string of the source; replacing just the second,
    // as an ordinary resave may do, is not enough.
    for (const QString& id : copyIds) EXPECT_FALSE(sourceIds.contains(id)) << id.toStdString();
    EXPECT_NE(trailerIds(otherCopy), copyIds);
    // Exit code 0 is required here, which is stricter than qpdfOutput: a copy that qpdf reads with
    // warnings would not pass.
    EXPECT_EQ(runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), first}).exitCode, 0);
}

// An encrypted document's key is bound to its first /ID, so it keeps that one; the copy still opens.
TEST_F(PdfMetadataTest, AnEncryptedDocumentIsScrubbedAndStillOpens) {
    const QString plain = pdf(QStringLiteral("plain.pdf"), withInfo({{"/Title", "(Rapor)"}}));
    const QString encrypted = scratch() + QStringLiteral("/encrypted.pdf");
    // The options of --encrypt end at the "--"; after it come the input and the output. The 256 is
    // the key length in bits.
    ASSERT_EQ(runTool(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QString(), QStringLiteral("sahip"),
                                               QStringLiteral("256"), QStringLiteral("--"), plain, encrypted})
                  .exitCode,
              0);
    // Detection reads the encrypted document directly, without being given a password, and must
    // find the title as it would in the plain file.
    EXPECT_EQ(pdfMetadataTags(encrypted, false), QStringList{kDescriptive});

    ASSERT_TRUE(sanitizePdf(encrypted, copyPath()));
    EXPECT_TRUE(pdfMetadataTags(copyPath(), true).isEmpty());
    EXPECT_EQ(runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), copyPath()}).exitCode, 0);
    EXPECT_EQ(qpdfOutput({QStringLiteral("--show-npages"), copyPath()}).trimmed(), QStringLiteral("2"));
    // Compares the first string alone, since that is the one bound to the key. The second may
    // change with the copy.
    EXPECT_EQ(trailerIds(copyPath()).value(0), trailerIds(encrypted).value(0));
}

}  // namespace
}  // namespace nuvra
