// Runs the built `nuvra-bench health` as a user would: the engine's check of a main and a hidden volume
// prints the verified report with its certificate; a wrong password fails; nothing stays in the temporary root.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <nlohmann/json.hpp>

#include "FileService/TemporaryBaseFixture.h"
#include "NuvraBenchBinary.h"

namespace nuvra {
namespace {

using testsupport::cheapestArgon2;
using testsupport::nuvraBenchBinary;

// Packs one vault with a main and a hidden volume, then runs the health command on it as a child
// process. The fixture lays out two source trees whose file counts differ, and run() feeds
// passwords through standard input and gathers exit code, text and JSON into this struct. The test
// needs the pack to succeed first, since its later runs open that same vault.
struct HealthRun {
    int exitCode = -1;
    QString out;
    nlohmann::json report;  // the last line of standard output, or of standard error on failure
};

class NuvraBenchHealthTest : public TemporaryBaseFixture {
protected:
    // The skip comes before the sources are written, and a skip here keeps the test body from
    // running. Kasa gets two files, one in a subfolder, and Gizli one; the expected counts in the
    // test's rows rest on this.
    void SetUp() override {
        TemporaryBaseFixture::SetUp();
        if (!QFileInfo(nuvraBenchBinary()).isExecutable()) GTEST_SKIP() << "nuvra-bench is not built";
        ASSERT_TRUE(QDir().mkpath(scratch() + "/src/Kasa/alt"));
        ASSERT_TRUE(QDir().mkpath(scratch() + "/src/Gizli"));
        writeFile(scratch() + "/src/Kasa/rapor.txt", QByteArray("satır\n").repeated(50'000));
        writeFile(scratch() + "/src/Kasa/alt/veri.bin", QByteArray(70'000, '\x21'));
        writeFile(scratch() + "/src/Gizli/sır.txt", "gizli");
    }

    static HealthRun run(const QStringList& arguments, const QByteArray& input) {
        QProcess process;
        process.start(nuvraBenchBinary(), arguments);
        process.write(input);
        // Ends the child's input once the written passwords are delivered, so a read past them
        // meets end of file instead of waiting.
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(600'000));
        HealthRun result{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()), {}};
        const QString err = QString::fromUtf8(process.readAllStandardError());
        // The report is the last line that is a JSON object (a failure's, on standard error).
        for (const QString& line : (result.out + '\n' + err).split('\n')) {
            // Later matches overwrite earlier ones, and standard error is joined after standard
            // output, so its object wins. Malformed JSON gives a discarded value instead of
            // throwing.
            if (line.startsWith('{')) result.report = nlohmann::json::parse(line.toStdString(), nullptr, false);
        }
        return result;
    }
};

TEST_F(NuvraBenchHealthTest, ChecksTheOpenedVolumeThroughTheEngine) {
    const QString vault = scratch() + "/Kasa.nv";
    // Two password lines: the first for the main volume, the second for the hidden one.
    const HealthRun packed = run(QStringList{"pack", scratch() + "/src/Kasa", "--out", vault, "--compression", "fast",
                                             "--hidden", scratch() + "/src/Gizli"} +
                                     cheapestArgon2(),
                                 "şifre\ngizli şifre\n");
    ASSERT_EQ(packed.exitCode, 0) << packed.out.toStdString();
    struct Row {
        const char* name;
        QStringList options;
        QByteArray input;
        int files;
        bool hidden;
    };
    // The hidden row leaves the first password line empty and gives its password on the second,
    // the same order as in packing.
    const Row rows[] = {
        {"main volume", {}, "şifre\n", 2, false},
        {"hidden volume", {"--hidden"}, "\ngizli şifre\n", 1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const HealthRun checked = run(QStringList{"health", vault} + row.options, row.input);
        // Must stop the test on failure: the const report is indexed below, and a missing key
        // there is undefined behaviour.
        ASSERT_EQ(checked.exitCode, 0) << checked.out.toStdString();
        EXPECT_EQ(checked.report["status"], "Doğrulandı");
        EXPECT_EQ(checked.report["files"], row.files);
        EXPECT_EQ(checked.report["certificate"].get<std::string>().size(), 21u);
        EXPECT_TRUE(checked.out.startsWith("# Nuvra Sağlık Raporu\n"));
        EXPECT_TRUE(checked.out.contains("- Sertifika Kimliği: " +
                                         QString::fromStdString(checked.report["certificate"].get<std::string>())));
        // Compared with the flag, so the line must also be absent for the main volume.
        EXPECT_EQ(checked.out.contains("- Gizli Bölüm Doğrulaması: Tamamlandı"), row.hidden);
        EXPECT_TRUE(QDir(rootPath()).isEmpty());
    }
    const HealthRun wrong = run({"health", vault}, "yanlış\n");
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(QDir(rootPath()).isEmpty());
}

}  // namespace
}  // namespace nuvra
