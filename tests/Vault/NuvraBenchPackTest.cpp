// Runs the built `nuvra-bench pack` as a user would: passwords on standard input, options on the command
// line; checks its JSON line, the vault it wrote and the temporary root after success, failure and
// cancellation.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <nlohmann/json.hpp>

#include "FileService/TemporaryBaseFixture.h"
#include "Vault/VaultInspector.h"

namespace nuvra {
namespace {

QString benchBinary() { return QCoreApplication::applicationDirPath() + "/../bench/nuvra-bench/nuvra-bench"; }

struct BenchRun {
    int exitCode = -1;
    QByteArray out, err;
};

class NuvraBenchPackTest : public TemporaryBaseFixture {
protected:
    void SetUp() override {
        TemporaryBaseFixture::SetUp();
        if (!QFileInfo(benchBinary()).isExecutable()) GTEST_SKIP() << "nuvra-bench is not built";
        ASSERT_TRUE(QDir().mkpath(scratch() + "/main/docs"));
        ASSERT_TRUE(QDir().mkpath(scratch() + "/secret"));
        writeFile(scratch() + "/main/docs/a.txt", QByteArray("satır\n").repeated(1000));
        writeFile(scratch() + "/main/b.bin", QByteArray(70'000, '\x5a'));
        writeFile(scratch() + "/secret/s.txt", "gizli");
        writeFile(scratch() + "/notes.txt", "not metni");
        writeFile(scratch() + "/key.bin", "anahtar dosyası");
        writeFile(scratch() + "/cover.jpg", QByteArray("\xFF\xD8\xFF\xE0 picture", 12));
    }

    BenchRun pack(const QStringList& arguments, const QByteArray& input) {
        QProcess process;
        process.start(benchBinary(), QStringList{"pack"} + arguments);  // inherits NUVRA_TEMP_BASE
        process.write(input);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(120'000));
        return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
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
        for (const char* phase : {"keyDerivation", "packing", "mac", "total"})
            EXPECT_TRUE(report["seconds"].contains(phase)) << phase;
        EXPECT_EQ(modeOf(vault), 0600u);
        EXPECT_EQ(rootEntries(), QStringList());

        const auto inspected = test::inspectVault(vault, "şifre", c.keyfile, c.hiddenPassword);
        EXPECT_TRUE(inspected.outer.trailerMatches);
        if (c.hiddenPassword) {
            ASSERT_TRUE(inspected.hidden.has_value());
            EXPECT_TRUE(inspected.hidden->trailerMatches);
            EXPECT_EQ(inspected.hidden->catalog.secureNotes, "not metni");
            EXPECT_EQ(inspected.outer.offset, 12u);
            EXPECT_EQ(inspected.outer.header.hint, std::optional<QString>("ipucu"));
            EXPECT_EQ(inspected.outer.catalog.metadata.expirationDate,
                      Date::fromDateTime(QDateTime::fromString("2030-01-02T03:04:05Z", Qt::ISODate)));
        }
    }
}

TEST_F(NuvraBenchPackTest, FailureAndCancellationLeaveNoTemporaryItem) {
    const BenchRun missing = pack({scratch() + "/yok", "--out", scratch() + "/x.nv"}, "şifre\n");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(nlohmann::json::parse(missing.err.toStdString()).contains("error"));
    EXPECT_FALSE(QFileInfo::exists(scratch() + "/x.nv"));
    EXPECT_EQ(rootEntries(), QStringList());

    QByteArray big(64 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator(4).fillRange(reinterpret_cast<quint32*>(big.data()), big.size() / 4);
    writeFile(scratch() + "/main/big.bin", big);
    // Cancelled at once: the key derivation alone outlasts the first check, so this never races the packing.
    const BenchRun cancelled =
        pack({scratch() + "/main", "--out", scratch() + "/y.nv", "--compression", "max", "--cancel-after", "0"},
             "şifre\n");
    EXPECT_EQ(cancelled.exitCode, 130) << cancelled.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(scratch() + "/y.nv"));
    EXPECT_EQ(rootEntries(), QStringList());
}

TEST_F(NuvraBenchPackTest, PasswordNeverComesFromTheCommandLine) {
    const BenchRun run = pack({scratch() + "/main", "--out", scratch() + "/z.nv", "--password", "açık"}, "şifre\n");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(scratch() + "/z.nv"));
}

}  // namespace
}  // namespace nuvra
