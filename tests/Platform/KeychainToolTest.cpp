// The developer tool borrows the engine, never the application's keyring items: every command, failing or
// not, leaves the recovery secrets the application stored byte for byte as they were, and none of its own.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <map>
#include <string>

#include "Engine/RecoveryQueue/RecoveryJobQueue.h"
#include "Platform/KeychainSecretStore.h"
#include "Platform/KeychainTestKeyring.h"
#include "Platform/KeychainToolProcess.h"

namespace nuvra {
namespace {

namespace kt = keychaintest;

constexpr const char* kToolPassword = "Araç-parolası-42!";

class KeychainToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kt::insidePrivateKeyring())
            << "run this program through scripts/with-private-keyring.sh (ctest does), never against your own keyring";
        ASSERT_TRUE(m_home.isValid());
        clearStore();
        // The application's secrets as its flows store them: a password, a vault's hidden password and notes,
        // a report's text.
        for (const QByteArray& document : {QByteArray(R"({"primaryPassword":"uygulama-parolası-1"})"),
                                           QByteArray(R"({"primaryPassword":"p","secondaryPassword":"gizli",)"
                                                      R"("secureNotes":"kasa notu"})"),
                                           QByteArray(R"({"reportMarkdown":"# Rapor\n- not.txt"})")}) {
            const QString account = QStringLiteral("recovery.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
            ASSERT_TRUE(m_store.save(document, account));
        }
    }
    void TearDown() override { clearStore(); }

    void clearStore() {
        for (const auto& item : m_store.items()) m_store.deleteItem(item.account);
    }

    // Account -> its secret and times, as the keyring holds them.
    std::map<std::string, std::string> held() const {
        std::map<std::string, std::string> secrets;
        for (const auto& item : m_store.items()) {
            const std::optional<SecureBytes> secret = m_store.load(item.account);
            secrets[item.account.toStdString()] =
                (secret ? secret->view().toByteArray() : QByteArray("<none>")).toStdString() + " created " +
                item.created.toString(Qt::ISODate).toStdString() + " modified " +
                item.modified.toString(Qt::ISODate).toStdString();
        }
        return secrets;
    }

    // Runs the tool with `input` on its standard input; its exit status, or -1 when it did not end normally.
    int runTool(const QStringList& arguments, const QByteArray& input, QByteArray& errors) {
        QProcess process;
        process.setProcessEnvironment(kt::isolatedProcessEnvironment(m_home));
        process.start(QStringLiteral(NUVRA_BENCH_BINARY), arguments);
        if (!process.waitForStarted()) return -1;
        process.write(input);
        process.closeWriteChannel();
        const bool ended = process.waitForFinished(180'000);
        errors = process.readAllStandardError();
        return ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QString path(const char* name) const { return m_home.filePath(QString::fromUtf8(name)); }

    QTemporaryDir m_home;
    KeychainSecretStore m_store{QString::fromLatin1(RecoveryJobQueue::secretService)};
};

TEST_F(KeychainToolTest, NoCommandTouchesTheApplicationsRecoverySecrets) {
    if (!QFileInfo(QStringLiteral(NUVRA_BENCH_BINARY)).isExecutable()) GTEST_SKIP() << "nuvra-bench is not built";
    ASSERT_TRUE(QDir().mkpath(path("Belgeler")));
    QFile note(path("Belgeler/not.txt"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("kasadaki not\n");
    note.close();
    for (const char* folder : {"dışa", "öğe", "yanlış"}) ASSERT_TRUE(QDir().mkpath(path(folder)));

    const std::map<std::string, std::string> before = held();
    ASSERT_EQ(before.size(), size_t(3));
    const int allBefore = kt::schemaItemCount();
    const QByteArray right = QByteArray(kToolPassword) + "\n";
    const QString vault = path("Kasa.nv");
    const struct {
        const char* name;
        QStringList arguments;
        QByteArray input;
        int status;
    } commands[] = {
        // Fails after its recovery job and secrets were made: the source is gone.
        {"create that fails", {"create", path("yok"), "--out", path("Yok.nv")}, right, 1},
        {"create", {"create", path("Belgeler"), "--out", vault}, right, 0},
        {"open", {"open", vault}, right, 0},
        {"export", {"export", vault, path("dışa")}, right, 0},
        {"export-item", {"export-item", vault, path("öğe"), "Belgeler/not.txt"}, right, 0},
        {"preview", {"preview", vault, "Belgeler/not.txt"}, right, 0},
        // Its failed opening leaves a recovery job in the tool's own throwaway queue.
        {"export with a wrong password", {"export", vault, path("yanlış")}, "yanlış-parola\n", 1},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        QByteArray errors;
        EXPECT_EQ(runTool(command.arguments, command.input, errors), command.status) << errors.toStdString();
        EXPECT_FALSE(errors.contains("Sanitizer")) << errors.toStdString();
        EXPECT_EQ(held(), before);
        EXPECT_EQ(kt::schemaItemCount(), allBefore) << "no secret of the tool's is left in the keyring";
    }
}

}  // namespace
}  // namespace nuvra
