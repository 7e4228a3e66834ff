// Runs the built nuvra-bench as a user would: `audit` prints the report, and `pack` applies the chosen
// metadata protection mode (checked by extracting the vault again and listing the packed document).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <nlohmann/json.hpp>

#include "Metadata/MetadataTestSupport.h"
#include "Metadata/OfficeSamples.h"
#include "Metadata/PdfSamples.h"

namespace nuvra {
namespace {

// The path is relative to the folder of the test program, so it holds in the build tree and not
// for an installed tool.
QString benchBinary() { return QCoreApplication::applicationDirPath() + "/../bench/nuvra-bench/nuvra-bench"; }

struct BenchRun {
    int exitCode = -1;
    QByteArray out, err;
};

class NuvraBenchMetadataTest : public TemporaryBaseFixture {
protected:
    void SetUp() override {
        // The base comes first because scratch() below belongs to it.
        TemporaryBaseFixture::SetUp();
        // A skip in SetUp also keeps the test body from running, so no test has to check for the
        // tool again.
        if (!QFileInfo(benchBinary()).isExecutable()) GTEST_SKIP() << "nuvra-bench is not built";
        m_folder = scratch() + QStringLiteral("/Belgeler");
        QDir().mkpath(m_folder);
        // The three files differ on purpose: a document with a core properties part, a PDF with a
        // title, and a text with nothing to find. Audits therefore scan three files but report two
        // entries.
        metadatatest::writeOfficePackage(m_folder + "/mektup.docx", {"docx", {"docProps/core.xml"}});
        metadatatest::PdfSample titled;
        titled.info = {{"/Title", "(Rapor)"}};
        metadatatest::writePdf(m_folder + "/rapor.pdf", titled);
        writeFile(m_folder + "/not.txt", "düz metin");
    }

    // Runs the tool once and waits for it. `input` becomes its standard input, which is how the
    // packs and extracts hand over the password line. Output and error output stay apart, since
    // the tests parse each on its own.
    BenchRun bench(const QStringList& arguments, const QByteArray& input = {}, const QString& binary = benchBinary()) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", scratch() + "/config");  // no stored language choice
        // LC_ALL and LC_MESSAGES outrank LANG, so a value from the surrounding environment would
        // switch the messages away from the Turkish texts the tests compare.
        environment.remove("LC_ALL");
        environment.remove("LC_MESSAGES");
        environment.insert("LANGUAGE", "tr_TR");
        environment.insert("LANG", "tr_TR.UTF-8");
        process.setProcessEnvironment(environment);
        // With an account change set, the first word of m_runAs is the program started, and the
        // tool with its arguments follows the remaining words.
        if (m_runAs.isEmpty())
            process.start(binary, arguments);
        else
            process.start(m_runAs.first(), m_runAs.mid(1) + QStringList{binary} + arguments);
        process.write(input);
        // Closing the channel gives the tool an end of input, so it cannot wait for more than the
        // line it got.
        process.closeWriteChannel();
        process.waitForFinished(120'000);
        return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
    }

    // The names packed inside the document after a round trip through a vault in `mode`.
    QStringList packedDocumentParts(const QString& mode) {
        // The mode is part of the vault's and the output folder's name, so one test can make the
        // trip in several modes without the runs meeting.
        const QString vault = scratch() + "/" + mode + ".nv";
        const BenchRun packed = bench({"pack", m_folder, "--out", vault, "--metadata-protection", mode}, "şifre\n");
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_EQ(packed.exitCode, 0) << packed.err.toStdString();
        EXPECT_EQ(nlohmann::json::parse(packed.out.toStdString())["metadataProtection"], mode.toStdString());
        const QString folder = scratch() + "/out-" + mode;
        const BenchRun extracted = bench({"extract", vault, folder}, "şifre\n");
        EXPECT_EQ(extracted.exitCode, 0) << extracted.err.toStdString();
        // Extraction brings back the packed folder under its own name, Belgeler, inside the output
        // folder.
        return metadatatest::unzipNames(folder + "/Belgeler/mektup.docx");
    }

    // Runs the tool as an ordinary account from here on, as a user's would run (root reads any file), with
    // the scratch folder its own.
    void runAsAnotherAccount() {
        // An ordinary account is already bound by file permissions, so there is nothing to change.
        if (::geteuid() != 0) return;
        // Without this the other account could not write its vault into the scratch folder. A file
        // with no permission bits stays unreadable even to its new owner. Files made later are not
        // covered, so the call belongs after the setup.
        ASSERT_EQ(QProcess::execute("chown", {"-R", "65534:65534", scratch()}), 0);
        // The supplementary groups go too, or root's groups could still open files. The closing --
        // keeps setpriv from taking the tool's own options for its own.
        m_runAs = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    }

    QString m_folder;
    QStringList m_runAs;  // the command the tool runs under; none: as this process
};

TEST_F(NuvraBenchMetadataTest, AuditPrintsTheReportAsJson) {
    const BenchRun run = bench({"audit", m_folder, "--metadata-protection", "Maksimum"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const auto json = nlohmann::json::parse(run.out.toStdString());
    EXPECT_EQ(json["command"], "audit");
    // The duration differs from run to run, so its presence as a number that is not negative is
    // what can be checked.
    EXPECT_GE(json["seconds"].get<double>(), 0.0);
    const auto& report = json["report"];
    EXPECT_EQ(report["mode"], "Maksimum");
    EXPECT_EQ(report["scannedFileCount"], 3);
    // Fatal, because the lines below index into the list. The plain text is counted above but has
    // no entry.
    ASSERT_EQ(report["entries"].size(), 2u);
    EXPECT_EQ(report["entries"][0]["path"], "Belgeler/mektup.docx");
    EXPECT_EQ(report["entries"][0]["fileKind"], "Office Belgesi");
    EXPECT_EQ(report["entries"][1]["path"], "Belgeler/rapor.pdf");
    EXPECT_EQ(report["entries"][1]["detectedTags"], nlohmann::json::array({"PDF Belge Bilgileri"}));

    // A mode name the tool does not know ends with 2, while a run that fails ends with 1.
    EXPECT_EQ(bench({"audit", m_folder, "--metadata-protection", "sometimes"}).exitCode, 2);
    // The link's target does not matter: the audit must stop at the link and name the link's own
    // path, not /etc/hostname.
    ASSERT_EQ(::symlink("/etc/hostname", QFile::encodeName(m_folder + "/bağ.pdf").constData()), 0);
    const BenchRun linked = bench({"audit", m_folder});
    EXPECT_EQ(linked.exitCode, 1);
    const auto failure = nlohmann::json::parse(linked.err.toStdString());
    EXPECT_EQ(failure["path"], (m_folder + "/bağ.pdf").toStdString());
}

TEST_F(NuvraBenchMetadataTest, PackAppliesTheChosenMode) {
    // With protection off the part survives the round trip, which shows that its absence below
    // comes from the mode and not from the packing.
    EXPECT_TRUE(packedDocumentParts("Kapalı").contains("docProps/core.xml"));
    const QStringList scrubbed = packedDocumentParts("Maksimum");
    EXPECT_FALSE(scrubbed.contains("docProps/core.xml"));
    // The other parts are still there, so the document was cleaned and not emptied.
    EXPECT_TRUE(scrubbed.contains("_rels/.rels"));
    EXPECT_TRUE(scrubbed.contains("word/document.xml"));
    EXPECT_TRUE(metadatatest::metadataWorkingItems(rootPath()).isEmpty());
}

TEST_F(NuvraBenchMetadataTest, AnAggressivePackFailsOnADocumentThatCannotBeCleaned) {
    QList<ziptest::ZipItem> items = metadatatest::officePackage({"docx", {"docProps/core.xml"}});
    // The Override element is never closed, so this part is not well-formed XML and the package
    // cannot be rewritten. The document from SetUp is replaced by this one.
    items[0].data = "<Types><Override PartName=\"/docProps/core.xml\"></Types>";
    ziptest::writeZipItems(m_folder + "/mektup.docx", items);

    const QString vault = scratch() + "/kasa.nv";
    const BenchRun run = bench({"pack", m_folder, "--out", vault, "--metadata-protection", "Maksimum"}, "şifre\n");
    EXPECT_EQ(run.exitCode, 1);
    // The error output has two lines here, the JSON first and the bare path second, so it is split
    // before parsing. value(0) gives an empty array when there is no line, where an index would be
    // out of range.
    const auto failure = nlohmann::json::parse(run.err.split('\n').value(0).toStdString());
    EXPECT_TRUE(QString::fromStdString(failure["error"]).startsWith("Üst veri koruması uygulanamadı."))
        << run.err.toStdString();
    // The file that stopped it, on the message's item line, in the JSON and on a line of its own.
    const QString document = m_folder + "/mektup.docx";
    EXPECT_TRUE(QString::fromStdString(failure["error"]).contains("\nÖğe: " + document)) << run.err.toStdString();
    EXPECT_EQ(failure.value("path", ""), document.toStdString());
    EXPECT_EQ(run.err.split('\n').value(1), QFile::encodeName(document));
    EXPECT_FALSE(exists(vault));
    EXPECT_TRUE(metadatatest::metadataWorkingItems(rootPath()).isEmpty());

    // The balanced mode packs it as it is, and says so.
    const BenchRun standard = bench({"pack", m_folder, "--out", vault, "--metadata-protection", "Dengeli"}, "şifre\n");
    EXPECT_EQ(standard.exitCode, 0) << standard.err.toStdString();
    const auto packed = nlohmann::json::parse(standard.out.toStdString());
    // The PDF is missing from the list, so it was cleaned; the path is the one inside the vault.
    // The default given to value() turns a missing key into a failed comparison instead of an
    // exception.
    EXPECT_EQ(packed.value("keptWithMetadata", nlohmann::json()), nlohmann::json::array({"Belgeler/mektup.docx"}));
}

// A copy of the tool outside its build tree looks for its reading programs where they are installed; none is
// there. Both modes say so once, in Turkish, blame no file, and put nothing else on the error output.
TEST_F(NuvraBenchMetadataTest, AMissingReaderIsSaidOnceInTheUsersLanguage) {
    const QString moved = scratch() + "/elsewhere/nuvra-bench";
    // QFile::copy does not create folders. It does carry the permissions over, so the copy can be
    // run.
    QDir().mkpath(QFileInfo(moved).absolutePath());
    ASSERT_TRUE(QFile::copy(benchBinary(), moved));

    const BenchRun audit = bench({"audit", m_folder, "--metadata-protection", "Dengeli"}, {}, moved);
    // In this mode a missing reader is no failure: the audit ends with 0 and reports it in the
    // notice.
    ASSERT_EQ(audit.exitCode, 0) << audit.err.toStdString();
    const auto audited = nlohmann::json::parse(audit.out.toStdString());
    ASSERT_EQ(audited["report"]["entries"].size(), 2u);
    // Entry 1 is the PDF, which needs the reading program. Any other tag means that a reader was
    // found after all, and the rest of the test would have nothing to show.
    if (audited["report"]["entries"][1]["detectedTags"] != nlohmann::json::array({"Üst Veri Denetlenemedi"}))
        GTEST_SKIP() << "the reading programs are installed here";
    ASSERT_TRUE(audited.contains("notice")) << audit.out.toStdString();
    const QString notice = QString::fromStdString(audited["notice"]);
    // The anchors make the sentence the whole notice, and the group takes out the program's path
    // so that the next check can confirm nothing is there.
    const QRegularExpressionMatch said =
        QRegularExpression("^Dosyaları okuyan program başlatılamadı \\((/.+/nuvra-scrub-worker)\\); resim, PDF ve "
                           "filmlerin üst verisi denetlenemedi\\.$")
            .match(notice);
    ASSERT_TRUE(said.hasMatch()) << notice.toStdString();
    EXPECT_FALSE(QFileInfo::exists(said.captured(1)));
    EXPECT_EQ(audited["report"]["entries"][1]["plannedAction"],
              "Dosyaları okuyan program başlatılamadığı için üst verisi denetlenemedi; olduğu gibi arşivlenecek.");
    EXPECT_TRUE(audit.err.isEmpty()) << audit.err.toStdString();

    const QString vault = scratch() + "/kasa.nv";
    const BenchRun standard =
        bench({"pack", m_folder, "--out", vault, "--metadata-protection", "Dengeli"}, "şifre\n", moved);
    ASSERT_EQ(standard.exitCode, 0) << standard.err.toStdString();
    const auto packed = nlohmann::json::parse(standard.out.toStdString());
    // The document is not listed, so Office files are cleaned without the reading program; only
    // the PDF is kept as it is.
    EXPECT_EQ(packed.value("keptWithMetadata", nlohmann::json()), nlohmann::json::array({"Belgeler/rapor.pdf"}));
    EXPECT_EQ(QString::fromStdString(packed.value("notice", "")), notice);
    EXPECT_TRUE(standard.err.isEmpty()) << standard.err.toStdString();

    // A name of its own, since kasa.nv exists by now and would hide whether this pack left a
    // vault.
    const QString refused = scratch() + "/refused.nv";
    const BenchRun aggressive =
        bench({"pack", m_folder, "--out", refused, "--metadata-protection", "Maksimum"}, "şifre\n", moved);
    EXPECT_EQ(aggressive.exitCode, 1);
    const QList<QByteArray> lines = aggressive.err.trimmed().split('\n');
    // One line, where a failure over a file has a second one with its path. The checks below also
    // rule out an item line in the message and a path in the JSON.
    ASSERT_EQ(lines.size(), 1) << aggressive.err.toStdString();
    const auto failure = nlohmann::json::parse(lines[0].toStdString());
    const QString message = QString::fromStdString(failure["error"]);
    EXPECT_TRUE(message.startsWith(notice)) << message.toStdString();
    EXPECT_FALSE(message.contains("Öğe:")) << message.toStdString();
    EXPECT_FALSE(failure.contains("path"));
    EXPECT_FALSE(exists(refused));
}

// What the pack will refuse, the audit refuses too, naming the same item in the same words, rather than
// promising a plan the pack never carries out: a file this account cannot read, whatever its type, and a
// temporary folder other accounts can look into.
TEST_F(NuvraBenchMetadataTest, TheAuditRefusesWhatThePackRefusesInTheSameWords) {
    const QString unreadablePicture = m_folder + "/foto.jpg";
    const QString unreadableText = m_folder + "/gizli.txt";
    // The tool inherits this variable from the test's environment, so both use the same temporary
    // base folder.
    const QString base = qEnvironmentVariable("NUVRA_TEMP_BASE");
    const struct {
        const char* name;
        QString item;  // what both name
        const char* said;
    } rows[] = {
        {"an unreadable picture", unreadablePicture, "Bu dosya veya klasöre erişim izni yok."},
        {"an unreadable text", unreadableText, "Bu dosya veya klasöre erişim izni yok."},
        {"a temporary folder others can read", base,
         "Geçici klasör yalnızca size ait değil; başka hesaplar içini görebilir."},
    };
    // Each row sets up one obstacle and runs audit and pack against it. Whatever the row before
    // left is removed first, or the tool might stop at the wrong item.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(unreadablePicture);
        QFile::remove(unreadableText);
        QDir(base).removeRecursively();
        if (row.item == base) {
            ASSERT_TRUE(QDir().mkpath(base));
            // Mode 0755: the group and others may list and enter the folder.
            ASSERT_TRUE(QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                        QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                        QFile::ExeOther));
        } else {
            writeFile(row.item, "ÿØÿ");
            // No permission bits at all, so an ordinary account cannot read the file even as its
            // owner.
            ASSERT_TRUE(QFile::setPermissions(row.item, {}));
        }
        // After the file is made, so that the change of owner reaches it as well.
        runAsAnotherAccount();
        const QString vault = scratch() + "/kasa.nv";
        const BenchRun audit = bench({"audit", m_folder, "--metadata-protection", "Dengeli"});
        const BenchRun pack = bench({"pack", m_folder, "--out", vault, "--metadata-protection", "Dengeli"}, "şifre\n");
        // Fatal, because the error output is parsed next, and a run that succeeded may have
        // nothing there to parse.
        ASSERT_EQ(audit.exitCode, 1) << audit.out.toStdString() << audit.err.toStdString();
        ASSERT_EQ(pack.exitCode, 1) << pack.out.toStdString() << pack.err.toStdString();
        const auto audited = nlohmann::json::parse(audit.err.split('\n').value(0).toStdString());
        const auto packed = nlohmann::json::parse(pack.err.split('\n').value(0).toStdString());
        EXPECT_TRUE(QString::fromStdString(audited["error"]).startsWith(QString::fromUtf8(row.said)))
            << audit.err.toStdString();
        // The whole messages are compared, not just their start, so audit and pack must also name
        // the item in the same way.
        EXPECT_EQ(audited["error"], packed["error"]);
        EXPECT_EQ(audited.value("path", ""), row.item.toStdString());
        EXPECT_EQ(packed.value("path", ""), row.item.toStdString());
        EXPECT_FALSE(exists(vault));
        m_runAs.clear();
    }
}

// The tool has no settings window: its refusal in the maximum mode names the option that changes the mode.
TEST_F(NuvraBenchMetadataTest, TheMaximumModesRefusalNamesTheToolsOption) {
    // The same broken package as in the aggressive pack test: a refusal in the maximum mode needs
    // a document that cannot be cleaned.
    QList<ziptest::ZipItem> items = metadatatest::officePackage({"docx", {"docProps/core.xml"}});
    items[0].data = "<Types><Override PartName=\"/docProps/core.xml\"></Types>";
    ziptest::writeZipItems(m_folder + "/mektup.docx", items);
    const BenchRun run =
        bench({"pack", m_folder, "--out", scratch() + "/kasa.nv", "--metadata-protection", "Maksimum"}, "şifre\n");
    ASSERT_EQ(run.exitCode, 1);
    const auto failure = nlohmann::json::parse(run.err.split('\n').value(0).toStdString());
    const QString message = QString::fromStdString(failure["error"]);
    // The advice has to be usable as typed: the option together with the mode that would let this
    // pack through.
    EXPECT_TRUE(message.contains("--metadata-protection Dengeli")) << message.toStdString();
    // Ayarlar is Turkish for settings, which a user of the command line does not have.
    EXPECT_FALSE(message.contains("Ayarlar")) << message.toStdString();
}

}  // namespace
}  // namespace nuvra
