// Runs the built `nuvra-bench open`, `verify` and `extract` as a user would: every vault that `pack` can
// write (all its options) extracts to a tree equal to its source (diff -r), and wrong secrets fail with
// the readers' errors, leaving the temporary root empty.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <nlohmann/json.hpp>

#include "FileService/TemporaryBaseFixture.h"
#include "NuvraBenchBinary.h"
#include "support/TinyPictures.h"

namespace nuvra {
namespace {

using testsupport::cheapestArgon2;
using testsupport::nuvraBenchBinary;
using testsupport::randomBytes;

// Drives the command-line program as a separate process and judges it by its exit code, its JSON
// report and the files it leaves. SetUp lays out source folders, a key file, notes and a carrier
// picture under scratch(). The tests pack a vault from these, or from files of their own, through
// bench(), which feeds the secrets on standard input, and then run the reading commands on it.
// differences() compares an extracted tree with its source, and rootEntries() shows what a run
// left in the temporary root. Packing has to succeed before anything can be read, so its checks
// are ASSERTs that end the test.
struct ReadBenchRun {
    int exitCode = -1;
    // Parsed from standard output after exit code 0 and from standard error otherwise; a discarded
    // value when that text is not JSON.
    nlohmann::json report;
    QByteArray err;
};

class NuvraBenchReadTest : public TemporaryBaseFixture {
protected:
    void SetUp() override {
        TemporaryBaseFixture::SetUp();
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so a build without
        // the program shows skipped tests, not failed ones.
        if (!QFileInfo(nuvraBenchBinary()).isExecutable()) GTEST_SKIP() << "nuvra-bench is not built";
        const QString kasa = scratch() + "/src/Kasa";
        // "Boş Klasör" gets no file: an extraction that drops empty folders then shows up as a
        // difference.
        for (const char* folder : {"Belgeler", "Boş Klasör", "Türkçe İçerik", "Çok/alt/derin"})
            ASSERT_TRUE(QDir().mkpath(kasa + "/" + QString::fromUtf8(folder)));
        // 20 bytes of UTF-8 a line, 400,000 in all, and very repetitive, in contrast to the random
        // files below.
        writeFile(kasa + "/Belgeler/rapor.txt", QByteArray("satır satır metin\n").repeated(20'000));
        // A file without content still counts as a verified file.
        writeFile(kasa + "/Belgeler/boş.txt", {});
        writeFile(kasa + "/Türkçe İçerik/ğüşıöç ĞÜŞİÖÇ.txt", "Türkçe");
        // Decomposed names stay decomposed: "Café" as e + U+0301, "Ağaç" with combining breve and cedilla.
        writeFile(kasa + "/Türkçe İçerik/Cafe\u0301.txt", "ayrık");
        // 9,000,000 bytes are two full pieces of 4,194,304 and a last one of 611,392, so both
        // whole and partial pieces are covered.
        writeFile(kasa + "/A\u0306g\u0306ac\u0327.bin", randomBytes(9'000'000, 3));  // several 4 MiB pieces
        writeFile(kasa + "/Çok/alt/derin/veri.bin", randomBytes(200'000, 5));
        // Dot-names are the user's data on Linux.
        ASSERT_TRUE(QDir().mkpath(kasa + "/.hidden"));
        writeFile(kasa + "/.hidden/config", "anahtar = değer\n");
        ASSERT_TRUE(QDir().mkpath(scratch() + "/src/Gizli/Sır"));
        writeFile(scratch() + "/src/Gizli/Sır/not.txt", "gizli not");
        writeFile(scratch() + "/anahtar.key", randomBytes(1'000, 9));
        writeFile(scratch() + "/notlar.txt", "güvenli notlar");
        writeFile(scratch() + "/kapak.jpg", testsupport::tinyJpeg() + randomBytes(5'000, 11));
    }

    ReadBenchRun bench(const QStringList& arguments, const QByteArray& input) {
        QProcess process;
        process.start(nuvraBenchBinary(), arguments);  // inherits NUVRA_TEMP_BASE
        process.write(input);
        // Closing the channel gives the program end-of-file, so a read beyond the given lines ends
        // instead of waiting.
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(600'000));
        // Reading standard error empties its buffer, so the text is kept in err first and the
        // report of a failed run is parsed from that copy.
        ReadBenchRun run{process.exitCode(), {}, process.readAllStandardError()};
        const QByteArray out = process.exitCode() == 0 ? process.readAllStandardOutput() : run.err;
        // With exceptions off, text that is not JSON gives a discarded value, and the caller's
        // exit code check can still print err.
        run.report = nlohmann::json::parse(out.toStdString(), nullptr, false);
        return run;
    }

    // diff -r's output; empty when the trees are equal.
    static QString differences(const QString& a, const QString& b) {
        QProcess diff;
        // diff compares names and contents, not times or permissions, so the vault packed with
        // --strip-metadata can be held to the same equality.
        diff.start("diff", {"-r", a, b});
        // Also fails when diff could not be started; without this check, that could pass for equal
        // trees.
        EXPECT_TRUE(diff.waitForFinished(120'000));
        return diff.exitCode() == 0 ? QString()
                                    : QString::fromUtf8(diff.readAllStandardOutput() + diff.readAllStandardError());
    }

    QStringList rootEntries() const {
        // Hidden entries are listed too, so leftovers with dot-names are not missed.
        return QDir(rootPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST_F(NuvraBenchReadTest, EveryPackedVaultExtractsToItsSource) {
    const QString key = scratch() + "/anahtar.key";
    struct Case {
        const char* name;
        QStringList packOptions;
        // One secret a line: the main password, then the hidden volume's if there is one.
        QByteArray packInput;
        // Passed alike to open, verify and extract; "--hidden" among them also selects the
        // expected counts, extraction kind and source tree below.
        QStringList openOptions;
        // With --hidden the first line is left empty and the hidden volume's password comes
        // second.
        QByteArray openInput;
        const char* road;
    };
    // The plain vault and the high one keep a user's costs; the others, whose options are not about the
    // cost, take the cheapest, which their readers then derive at too.
    const Case cases[] = {
        {"plain", {}, "şifre\n", {}, "şifre\n", "catalog"},
        {"fast, key file, hint, notes, carrier, expiry",
         QStringList{"--compression", "fast", "--keyfile", key, "--hint", "ipucu", "--notes-file",
                     scratch() + "/notlar.txt", "--carrier", scratch() + "/kapak.jpg", "--expires",
                     "2030-01-02T03:04:05Z"} +
             cheapestArgon2(),
         "şifre\n",
         {"--keyfile", key},
         "şifre\n",
         "catalog"},
        {"key file and an empty password",
         QStringList{"--keyfile", key} + cheapestArgon2(),
         "\n",
         {"--keyfile", key},
         "\n",
         "catalog"},
        {"maximum compression, high Argon2id, hidden volume",
         {"--compression", "max", "--argon2", "high", "--hidden", scratch() + "/src/Gizli"},
         "şifre\ngizli şifre\n",
         {},
         "şifre\n",
         "catalog"},
        {"the hidden volume of the same kind",
         QStringList{"--compression", "normal", "--keyfile", key, "--hidden", scratch() + "/src/Gizli"} +
             cheapestArgon2(),
         "şifre\ngizli şifre\n",
         {"--hidden"},
         "\ngizli şifre\n",
         "hidden"},
        {"metadata stripped", QStringList{"--strip-metadata"} + cheapestArgon2(), "şifre\n", {}, "şifre\n", "catalog"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The vault takes n and the folder below takes the same n before raising it: v0.nv goes
        // with out0, then v1.nv with out1. Each case thus extracts into a folder of its own.
        const QString vault = scratch() + QStringLiteral("/v%1.nv").arg(n);
        const QString out = scratch() + QStringLiteral("/out%1").arg(n++);
        const bool hidden = c.openOptions.contains("--hidden");
        const ReadBenchRun packed =
            bench(QStringList{"pack", scratch() + "/src/Kasa", "--out", vault} + c.packOptions, c.packInput);
        ASSERT_EQ(packed.exitCode, 0) << packed.err.toStdString();

        const ReadBenchRun opened = bench(QStringList{"open", vault} + c.openOptions, c.openInput);
        ASSERT_EQ(opened.exitCode, 0) << opened.err.toStdString();
        EXPECT_EQ(opened.report["road"], c.road);
        EXPECT_EQ(opened.report["isHiddenVolume"], hidden);

        const ReadBenchRun verified = bench(QStringList{"verify", vault} + c.openOptions, c.openInput);
        ASSERT_EQ(verified.exitCode, 0) << verified.err.toStdString();
        // Folders are not counted. Kasa holds seven files: two in Belgeler, two in Türkçe İçerik,
        // the .bin at its top, veri.bin and .hidden/config. Gizli holds only not.txt.
        EXPECT_EQ(verified.report["verifiedFiles"], hidden ? 1 : 7);

        const ReadBenchRun extracted = bench(QStringList{"extract", vault, out} + c.openOptions, c.openInput);
        ASSERT_EQ(extracted.exitCode, 0) << extracted.err.toStdString();
        for (const char* phase : {"keyDerivation", "mac", "decryption", "writing", "verify", "extract", "inflate",
                                  "hashing", "writingFiles", "sync", "total"})
            EXPECT_TRUE(extracted.report["seconds"].contains(phase)) << phase;
        // The process's peak resident memory, in KiB: at least the extracted file's bytes passed through it.
        EXPECT_GT(extracted.report.value("peakRSSKiB", 0), 1024);
        // The main volume is read in place; the hidden one through a decrypted copy.
        EXPECT_EQ(extracted.report["extraction"], hidden ? "decryptedCopy" : "inPlace");
        if (hidden)
            EXPECT_EQ(differences(scratch() + "/src/Gizli", out + "/Gizli"), QString());
        else
            EXPECT_EQ(differences(scratch() + "/src/Kasa", out + "/Kasa"), QString());
        // Only the source's top folder may appear in the destination, with no partial or helper
        // file beside it.
        EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
        EXPECT_EQ(rootEntries(), QStringList());
    }
}

TEST_F(NuvraBenchReadTest, WrongSecretsFailWithTheReadersErrors) {
    const QString key = scratch() + "/anahtar.key";
    const QString vault = scratch() + "/v.nv";
    writeFile(scratch() + "/başka.key", "başka");
    ASSERT_EQ(bench(QStringList{"pack", scratch() + "/src/Kasa", "--out", vault, "--keyfile", key} + cheapestArgon2(),
                    "şifre\n")
                  .exitCode,
              0);
    struct Case {
        const char* name;
        QStringList options;
        QByteArray input;
        const char* errorCase;
    };
    // A wrong password, a wrong or absent key file and an absent hidden volume share one
    // errorCase, so the report does not tell which it was. Only a key file that cannot be found
    // and a lack of any secret have their own.
    const Case cases[] = {
        {"wrong password", {"--keyfile", key}, "yanlış\n", "invalidArchiveState"},
        {"wrong key file", {"--keyfile", scratch() + "/başka.key"}, "şifre\n", "invalidArchiveState"},
        {"no key file", {}, "şifre\n", "invalidArchiveState"},
        {"key file gone", {"--keyfile", scratch() + "/yok.key"}, "şifre\n", "keyfileInvalid"},
        {"no hidden volume", {"--hidden"}, "\ngizli şifre\n", "invalidArchiveState"},
        {"nothing", {}, "\n", "passwordRequired"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* command : {"open", "extract"}) {
            QStringList arguments{command, vault};
            // The view compares characters; == between two const char* would compare addresses.
            // The destination has to come before the options are appended.
            if (QByteArrayView(command) == "extract") arguments << scratch() + "/out";
            const ReadBenchRun run = bench(arguments + c.options, c.input);
            EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
            EXPECT_EQ(run.report["errorCase"], c.errorCase) << run.err.toStdString();
            // A refused extract must not even create its destination, which also lets every case
            // use the same path.
            EXPECT_FALSE(QFileInfo::exists(scratch() + "/out"));
            EXPECT_EQ(rootEntries(), QStringList());
        }
    }
    ASSERT_TRUE(QDir().mkpath(scratch() + "/dolu"));
    writeFile(scratch() + "/dolu/x", "x");
    // The secrets are right here, so the folder that already holds a file is what gets refused,
    // with exit code 2 instead of the 1 for refused secrets.
    EXPECT_EQ(bench({"extract", vault, scratch() + "/dolu", "--keyfile", key}, "şifre\n").exitCode, 2);
    EXPECT_NE(bench({"open", vault, "--password", "şifre"}, "şifre\n").exitCode, 0);  // never on the command line
}

// Each reading command gives the real reason: password bytes that are not UTF-8 are refused as such (not
// as a missing password), and a key file that is gone is named.
TEST_F(NuvraBenchReadTest, RefusedSecretsSayWhyAndNameTheKeyFile) {
    const QString key = scratch() + "/anahtar.key";
    const QString vault = scratch() + "/v.nv";
    ASSERT_EQ(bench(QStringList{"pack", scratch() + "/src/Kasa", "--out", vault, "--keyfile", key} + cheapestArgon2(),
                    "şifre\n")
                  .exitCode,
              0);
    const QString gone = scratch() + "/yok.key";
    for (const char* command : {"open", "verify", "health"}) {
        SCOPED_TRACE(command);
        // The bytes 0xFF and 0xFE never occur in valid UTF-8, and the key file is the right one,
        // so only the password can be at fault.
        const ReadBenchRun notUtf8 = bench({command, vault, "--keyfile", key}, "\xff\xfe\n");
        EXPECT_EQ(notUtf8.exitCode, 1) << notUtf8.err.toStdString();
        const std::string error = notUtf8.report.value("error", "");
        EXPECT_NE(error.find("UTF-8"), std::string::npos) << notUtf8.err.toStdString();
        // npos means the text is absent, the reverse of the check above.
        EXPECT_EQ(error.find("Devam etmek"), std::string::npos) << notUtf8.err.toStdString();

        const ReadBenchRun missing = bench({command, vault, "--keyfile", gone}, "şifre\n");
        EXPECT_EQ(missing.exitCode, 1) << missing.err.toStdString();
        // The path has to come back exactly as it was given on the command line.
        EXPECT_EQ(missing.report.value("path", ""), gone.toStdString()) << missing.err.toStdString();
        EXPECT_EQ(rootEntries(), QStringList());
    }
}

TEST_F(NuvraBenchReadTest, TheMostEntriesAVaultHoldsRoundTrip) {
    // The folder and 24,999 files: the 25,000 manifest entries a vault may hold.
    const QString many = scratch() + "/binler/Binler";
    ASSERT_TRUE(QDir().mkpath(many));
    // Each file holds its own number, so contents swapped between two files show up in the
    // comparison.
    for (int i = 0; i < 24'999; ++i) writeFile(many + QStringLiteral("/dosya-%1.txt").arg(i), QByteArray::number(i));
    const QString vault = scratch() + "/binler.nv";
    const ReadBenchRun packed =
        bench(QStringList{"pack", many, "--out", vault, "--compression", "fast"} + cheapestArgon2(), "şifre\n");
    ASSERT_EQ(packed.exitCode, 0) << packed.err.toStdString();
    const ReadBenchRun extracted = bench({"extract", vault, scratch() + "/out"}, "şifre\n");
    ASSERT_EQ(extracted.exitCode, 0) << extracted.err.toStdString();
    // One less than the manifest's entries, since the folder is an entry but not a verified file.
    EXPECT_EQ(extracted.report["verifiedFiles"], 24'999);
    EXPECT_EQ(differences(many, scratch() + "/out/Binler"), QString());
    EXPECT_EQ(rootEntries(), QStringList());
}

}  // namespace
}  // namespace nuvra
