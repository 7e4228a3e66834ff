// Runs the built `nuvra-bench pack` as a user would: passwords on standard input, options on the command
// line; checks its JSON line, the vault it wrote and the temporary root after success, failure and
// cancellation.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "FileService/TemporaryBaseFixture.h"
#include "Models/Argon2idParameters.h"
#include "Models/Argon2idSecurityMode.h"
#include "NuvraBenchBinary.h"
#include "Vault/VaultInspector.h"
#include "support/TinyPictures.h"

namespace nuvra {
namespace {

using testsupport::nuvraBenchBinary;

struct BenchRun {
    int exitCode = -1;
    QByteArray out, err;
    bool crashed = false;
    bool timedOut = false;

    // The JSON report on the first line of standard error, and the lines after it.
    nlohmann::json errorReport() const { return nlohmann::json::parse(err.split('\n').value(0).toStdString()); }
    QByteArray errorLine(int n) const { return err.split('\n').value(n); }
};

// How the tool is started: extra environment, a step in the child before it runs, a time limit.
struct Launch {
    std::optional<QProcessEnvironment> environment;
    std::function<void()> inChild;
    int timeoutMs = 120'000;
};

class NuvraBenchPackTest : public TemporaryBaseFixture {
protected:
    void SetUp() override {
        TemporaryBaseFixture::SetUp();
        if (!QFileInfo(nuvraBenchBinary()).isExecutable()) GTEST_SKIP() << "nuvra-bench is not built";
        ASSERT_TRUE(QDir().mkpath(scratch() + "/main/docs"));
        ASSERT_TRUE(QDir().mkpath(scratch() + "/secret"));
        writeFile(scratch() + "/main/docs/a.txt", QByteArray("satır\n").repeated(1000));
        writeFile(scratch() + "/main/b.bin", QByteArray(70'000, '\x5a'));
        writeFile(scratch() + "/secret/s.txt", "gizli");
        writeFile(scratch() + "/notes.txt", "not metni");
        writeFile(scratch() + "/key.bin", "anahtar dosyası");
        writeFile(scratch() + "/cover.jpg", testsupport::tinyJpeg());
    }

    BenchRun pack(const QStringList& arguments, const QByteArray& input, const Launch& launch = {}) {
        QProcess process;
        if (launch.environment) process.setProcessEnvironment(*launch.environment);
        if (launch.inChild) process.setChildProcessModifier(launch.inChild);
        process.start(nuvraBenchBinary(), QStringList{"pack"} + arguments);  // inherits NUVRA_TEMP_BASE
        process.write(input);
        process.closeWriteChannel();
        BenchRun run;
        if (!process.waitForFinished(launch.timeoutMs)) {
            run.timedOut = true;
            process.kill();
            process.waitForFinished();
        }
        run.exitCode = process.exitCode();
        run.crashed = process.exitStatus() == QProcess::CrashExit;
        run.out = process.readAllStandardOutput();
        run.err = process.readAllStandardError();
        return run;
    }

    // The system's environment with the language of `language` and no stored settings of the user's.
    QProcessEnvironment environmentIn(const QString& language) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", scratch() + "/config");
        environment.remove("LC_ALL");
        environment.remove("LC_MESSAGES");
        environment.insert("LANGUAGE", language);
        environment.insert("LANG", language + ".UTF-8");
        return environment;
    }

    QStringList rootEntries() const {
        return QDir(rootPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST_F(NuvraBenchPackTest, WritesVaultsWithEveryOption) {
    struct Case {
        const char* name;
        QStringList options;
        QByteArray input;
        std::optional<QString> keyfile, hiddenPassword;
        Argon2idParameters argon2 = Argon2idParameters::forNewVault(Argon2idSecurityMode::standard);
    };
    const QString key = scratch() + "/key.bin";
    const Case cases[] = {
        {"plain", {}, "şifre\n", std::nullopt, std::nullopt},
        {"everything",
         {"--compression", "fast", "--argon2", "standard", "--keyfile", key, "--hint", "ipucu", "--notes-file",
          scratch() + "/notes.txt", "--carrier", scratch() + "/cover.jpg", "--expires", "2030-01-02T03:04:05Z",
          "--hidden", scratch() + "/secret"},
         "şifre\ngizli şifre\n",
         key,
         QString("gizli şifre")},
        {"the cheapest cost a vault may have", testsupport::cheapestArgon2(), "şifre\n", std::nullopt, std::nullopt,
         Argon2idParameters::cheapest()},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString vault = scratch() + QStringLiteral("/v%1.nv").arg(n++);
        const BenchRun run = pack(QStringList{scratch() + "/main", "--out", vault} << c.options, c.input);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

        const auto report = nlohmann::json::parse(run.out.toStdString());
        EXPECT_EQ(report["vault"], vault.toStdString());
        EXPECT_EQ(report["bytesOut"].get<qint64>(), QFileInfo(vault).size());
        EXPECT_GT(report["bytesIn"].get<qint64>(), 76'000);
        for (const char* phase : {"keyDerivation", "packing", "mac", "sync", "total"})
            EXPECT_TRUE(report["seconds"].contains(phase)) << phase;
        // The process's peak resident memory, in KiB (Argon2id's 64 MiB alone is above this).
        EXPECT_GT(report.value("peakRSSKiB", 0), 1024);
        EXPECT_EQ(modeOf(vault), 0600u);
        EXPECT_EQ(rootEntries(), QStringList());

        const auto inspected = test::inspectVault(vault, "şifre", c.keyfile, c.hiddenPassword);
        EXPECT_TRUE(inspected.outer.trailerMatches);
        EXPECT_EQ(inspected.outer.header.argon2idParameters, c.argon2);
        if (c.hiddenPassword) {
            ASSERT_TRUE(inspected.hidden.has_value());
            EXPECT_TRUE(inspected.hidden->trailerMatches);
            EXPECT_EQ(inspected.hidden->header.argon2idParameters, c.argon2);
            EXPECT_EQ(inspected.hidden->catalog.secureNotes, "not metni");
            EXPECT_EQ(inspected.outer.offset, quint64(testsupport::tinyJpeg().size()));
            EXPECT_EQ(inspected.outer.header.hint, std::optional<QString>("ipucu"));
            EXPECT_EQ(inspected.outer.catalog.metadata.expirationDate,
                      Date::fromDateTime(QDateTime::fromString("2030-01-02T03:04:05Z", Qt::ISODate)));
        }
    }
}

TEST_F(NuvraBenchPackTest, FailureAndCancellationLeaveNoTemporaryItem) {
    const BenchRun missing = pack({scratch() + "/yok", "--out", scratch() + "/x.nv"}, "şifre\n");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.errorReport().contains("error"));
    EXPECT_FALSE(QFileInfo::exists(scratch() + "/x.nv"));
    EXPECT_EQ(rootEntries(), QStringList());

    QByteArray big(64 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator(4).fillRange(reinterpret_cast<quint32*>(big.data()), big.size() / 4);
    writeFile(scratch() + "/main/big.bin", big);
    // Cancelled at once: the key derivation alone outlasts the first check, so this never races the packing.
    const BenchRun cancelled = pack(
        {scratch() + "/main", "--out", scratch() + "/y.nv", "--compression", "max", "--cancel-after", "0"}, "şifre\n");
    EXPECT_EQ(cancelled.exitCode, 130) << cancelled.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(scratch() + "/y.nv"));
    EXPECT_EQ(rootEntries(), QStringList());
}

TEST_F(NuvraBenchPackTest, PasswordNeverComesFromTheCommandLine) {
    const BenchRun run = pack({scratch() + "/main", "--out", scratch() + "/z.nv", "--password", "açık"}, "şifre\n");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(scratch() + "/z.nv"));
}

// Password bytes are keyed as given: bytes that are not UTF-8 are refused before any key is derived, as
// replacing them would let another byte string open the vault.
TEST_F(NuvraBenchPackTest, PasswordBytesThatAreNotUtf8AreRefused) {
    const BenchRun run = pack({scratch() + "/main", "--out", scratch() + "/u.nv"}, QByteArray("\x80\x81\x82\x83\n"));
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_NE(run.errorReport().value("detail", "").find("KeyDerivation.Password"), std::string::npos)
        << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(scratch() + "/u.nv"));
    EXPECT_EQ(rootEntries(), QStringList());
}

TEST_F(NuvraBenchPackTest, UsageErrorsComeBeforeAnyWork) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(scratch() + "/notes.fifo").constData(), 0600), 0);
    struct Case {
        const char* name;
        QStringList options;
    };
    const Case cases[] = {
        {"notes from a FIFO", {"--notes-file", scratch() + "/notes.fifo"}},
        {"notes from a folder", {"--notes-file", scratch() + "/main"}},
        {"cancel after a word", {"--cancel-after", "abc"}},
        {"cancel after a negative time", {"--cancel-after", "-5"}},
        {"cancel after no number", {"--cancel-after", "nan"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Launch launch;
        launch.timeoutMs = 20'000;  // a FIFO without a writer would block forever
        const BenchRun run =
            pack(QStringList{scratch() + "/main", "--out", scratch() + "/w.nv"} << c.options, "şifre\n", launch);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(scratch() + "/w.nv"));
    }
}

// A vault that expired before it was sealed could never be opened: the wizard refuses the date, and so
// does the tool, with the wizard's words.
TEST_F(NuvraBenchPackTest, AnExpiryInThePastIsRefusedBeforeAnyWork) {
    Launch turkish;
    turkish.environment = environmentIn("tr_TR");
    const QString aMinuteAgo = QDateTime::currentDateTimeUtc().addSecs(-60).toString(Qt::ISODate);
    for (const QString& date : {QStringLiteral("2001-01-01T00:00:00Z"), aMinuteAgo}) {
        SCOPED_TRACE(date.toStdString());
        const BenchRun run =
            pack({scratch() + "/main", "--out", scratch() + "/e.nv", "--expires", date}, "şifre\n", turkish);
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_EQ(run.errorReport().value("error", ""),
                  "Seçilen imha tarihi geçmişte kaldı; bu kasa hiç açılamazdı. İleri bir tarih seçin.");
        EXPECT_FALSE(QFileInfo::exists(scratch() + "/e.nv"));
        EXPECT_EQ(rootEntries(), QStringList());
    }
    const QString tomorrow = QDateTime::currentDateTimeUtc().addDays(1).toString(Qt::ISODate);
    const BenchRun ahead = pack({scratch() + "/main", "--out", scratch() + "/f.nv", "--expires", tomorrow}, "şifre\n");
    EXPECT_EQ(ahead.exitCode, 0) << ahead.err.toStdString();
}

TEST_F(NuvraBenchPackTest, AFileSizeLimitFailsTheWriteAndLeavesNothing) {
    QByteArray noise(512 * 1024, Qt::Uninitialized);
    QRandomGenerator(9).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    writeFile(scratch() + "/main/noise.bin", noise);
    Launch launch;
    launch.inChild = [] {
        const rlimit limit{256 * 1024, 256 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
    const BenchRun run = pack({scratch() + "/main", "--out", scratch() + "/f.nv"}, "şifre\n", launch);
    EXPECT_FALSE(run.crashed) << "ended by a signal";
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_NE(run.errorReport().value("detail", "").find("POSIX 27"), std::string::npos) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(scratch() + "/f.nv"));
    EXPECT_EQ(rootEntries(), QStringList());
}

// A key file that is a folder fails only when the keys are derived, so its error shows what came first.
TEST_F(NuvraBenchPackTest, DestinationIsCheckedBeforeTheKeys) {
    const QString missingFolder = scratch() + "/yok";
    const BenchRun run =
        pack({scratch() + "/main", "--out", missingFolder + "/k.nv", "--keyfile", scratch() + "/main"}, "şifre\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errorReport().value("detail", "").find("Destination.Missing 2:"), std::string::npos)
        << run.err.toStdString();
    EXPECT_EQ(run.errorLine(1), QFile::encodeName(missingFolder));
    EXPECT_EQ(rootEntries(), QStringList());
}

TEST_F(NuvraBenchPackTest, UnreadableSourcesAndReadOnlyFoldersAreFoundBeforeTheKeys) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    const QString locked = scratch() + "/main/docs/a.txt";
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    // Found after planning, before the keys: the failure names the file (a read while packing would not).
    const BenchRun unreadable = pack({scratch() + "/main", "--out", scratch() + "/r.nv"}, "şifre\n");
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_NE(unreadable.errorReport().value("detail", "").find("POSIX 13"), std::string::npos)
        << unreadable.err.toStdString();
    EXPECT_EQ(unreadable.errorLine(1), QFile::encodeName(locked)) << unreadable.err.toStdString();
    ::chmod(QFile::encodeName(locked).constData(), 0644);

    ASSERT_TRUE(QDir().mkpath(scratch() + "/readonly"));
    ASSERT_EQ(::chmod(QFile::encodeName(scratch() + "/readonly").constData(), 0555), 0);
    const BenchRun readOnly =
        pack({scratch() + "/main", "--out", scratch() + "/readonly/r.nv", "--keyfile", scratch() + "/main"}, "şifre\n");
    EXPECT_EQ(readOnly.exitCode, 1);
    EXPECT_NE(readOnly.errorReport().value("detail", "").find("POSIX 13"), std::string::npos);
    ::chmod(QFile::encodeName(scratch() + "/readonly").constData(), 0755);
}

// Names are checked against the destination's limit before the vault is written: a 256-byte name is
// refused. (A taken 255-byte name gets its sibling "NAME 2.nv" with the stem shortened to fit.)
TEST_F(NuvraBenchPackTest, OutputNamesOverTheLimitAreRefusedBeforeTheKeys) {
    const QString overLong = scratch() + "/" + QString(253, QLatin1Char('n')) + ".nv";
    const BenchRun run = pack({scratch() + "/main", "--out", overLong, "--keyfile", scratch() + "/main"}, "şifre\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errorReport().value("detail", "").find("POSIX 36"), std::string::npos) << run.err.toStdString();
    EXPECT_EQ(QDir(scratch()).entryList({"nnn*"}, QDir::Files), QStringList());
    const QString taken = scratch() + "/" + QString(252, QLatin1Char('n')) + ".nv";
    writeFile(taken, "taken");
    const BenchRun beside =
        pack(QStringList{scratch() + "/main", "--out", taken} + testsupport::cheapestArgon2(), "şifre\n");
    EXPECT_EQ(beside.exitCode, 0) << beside.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(scratch() + "/" + QString(250, QLatin1Char('n')) + " 2.nv"));

    // With the temporary root on another file system the vault is staged beside the destination under
    // a longer hidden name, which a 243-byte name leaves no room for.
    QTemporaryDir otherFileSystem(QStringLiteral("/dev/shm/nuvra-bench-test-XXXXXX"));
    if (!otherFileSystem.isValid()) GTEST_SKIP() << "no second file system";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("NUVRA_TEMP_BASE", otherFileSystem.path() + "/base");
    Launch elsewhere;
    elsewhere.environment = environment;
    const QString staged = scratch() + "/" + QString(240, QLatin1Char('s')) + ".nv";
    const BenchRun across =
        pack({scratch() + "/main", "--out", staged, "--keyfile", scratch() + "/main"}, "şifre\n", elsewhere);
    EXPECT_EQ(across.exitCode, 1);
    EXPECT_NE(across.errorReport().value("detail", "").find("POSIX 36"), std::string::npos) << across.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(staged));
}

TEST_F(NuvraBenchPackTest, MessagesFollowTheLanguageAndTheContextOfPacking) {
    Launch english;
    english.environment = environmentIn("en_US");
    const BenchRun missing = pack({scratch() + "/yok", "--out", scratch() + "/m.nv"}, "şifre\n", english);
    EXPECT_EQ(missing.exitCode, 1);
    // The missing item is named, in the message and on the line after the report.
    EXPECT_EQ(missing.errorReport().value("error", ""),
              "The selected file is no longer where it was.\nItem: " + (scratch() + "/yok").toStdString() +
                  "\n\nWhat you can do:\nSelect the file again.");
    EXPECT_EQ(missing.errorLine(1), QFile::encodeName(scratch() + "/yok"));

    Launch turkish;
    turkish.environment = environmentIn("tr_TR");
    ASSERT_TRUE(QFile::link(scratch() + "/main/b.bin", scratch() + "/main/bağ"));
    const BenchRun link = pack({scratch() + "/main", "--out", scratch() + "/l.nv"}, "şifre\n", turkish);
    EXPECT_EQ(link.exitCode, 1);
    const std::string linkMessage = link.errorReport().value("error", "");
    // Making a vault never reads as failing to open one: a link is content a vault does not take.
    EXPECT_EQ(linkMessage.rfind("Bu öğe bir sembolik bağlantı; bağlantılar kasaya konmaz.\nÖğe: ", 0), 0u)
        << linkMessage;
    EXPECT_EQ(linkMessage.find("açılamadı"), std::string::npos) << linkMessage;
    EXPECT_EQ(link.errorLine(1), QFile::encodeName(scratch() + "/main/bağ"));
    QFile::remove(scratch() + "/main/bağ");

    const BenchRun hint =
        pack({scratch() + "/main", "--out", scratch() + "/h.nv", "--hint", QString(2'049, 'h')}, "şifre\n", turkish);
    EXPECT_EQ(hint.exitCode, 1);
    const std::string hintMessage = hint.errorReport().value("error", "");
    EXPECT_EQ(hintMessage.find("açılamadı"), std::string::npos) << hintMessage;
    EXPECT_NE(hintMessage.find("ipucu"), std::string::npos) << hintMessage;
}

// No vault exists yet when a key file for a new one cannot be read: the message says so and names it,
// never that it does not match.
TEST_F(NuvraBenchPackTest, AKeyFileThatCannotBeReadIsNamedAsUnreadable) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(scratch() + "/key.fifo").constData(), 0600), 0);
    Launch turkish;
    turkish.environment = environmentIn("tr_TR");
    turkish.timeoutMs = 20'000;  // a FIFO without a writer would block forever
    for (const QString& key : {scratch() + "/yok.key", scratch() + "/main", scratch() + "/key.fifo"}) {
        SCOPED_TRACE(key.toStdString());
        const BenchRun run =
            pack({scratch() + "/main", "--out", scratch() + "/k.nv", "--keyfile", key}, "şifre\n", turkish);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_EQ(run.errorReport().value("error", ""),
                  "Anahtar dosyası okunamıyor.\nÖğe: " + key.toStdString() +
                      "\n\nNe yapabilirsiniz:\nOkunabilen, içinde veri olan bir dosyayı anahtar dosyası olarak seçin.");
        EXPECT_FALSE(QFileInfo::exists(scratch() + "/k.nv"));
    }
}

}  // namespace
}  // namespace nuvra
