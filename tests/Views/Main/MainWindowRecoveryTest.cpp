// Replays that ask the window for a password: a queued opening through the window's unlock prompt, which asks
// for the password the job never kept and starts with the job's own key file; a comparison through the
// comparison prompt, which names the vault it asks for.

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QTest>

#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Recovery/RecoveryController.h"
#include "Views/Main/MainWindowFixture.h"
#include "Views/Main/PasswordPromptState.h"
#include "support/EngineStateTestPeer.h"
#include "support/SessionControllerTestPeer.h"

namespace nuvra {
namespace {

using testing::MainWindowFixture;

TEST_F(MainWindowFixture, TheReplayOfAnOpeningWithAKeyFileOpensTheVault) {
    MainWindow& w = makeWindow();
    w.show();
    const QString key = QDir(folder()).filePath(QStringLiteral("anahtar.key"));
    QFile keyFile(key);
    ASSERT_TRUE(keyFile.open(QIODevice::WriteOnly));
    keyFile.write("anahtar dosyasının içeriği");
    keyFile.close();
    SingleVaultPackagingRequest sealed = request(
        QStringLiteral("anahtarlı.nv"), {stage(QStringLiteral("anahtarlı"), {{QStringLiteral("a.txt"), "merhaba"}})});
    sealed.keyfileURL = key;
    const QString vault = pack(sealed);

    // The right key file with a wrong password: the job keeps the key file, not the password.
    open(engine(), vault, QStringLiteral("yanlış şifre"), key);
    ASSERT_EQ(engine().recovery().recoveryJobs().size(), 1);
    engine().operations().dismissAlert();

    engine().recovery().runRecoveryQueue();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.opening()->prompt() != nullptr; }, 30'000));
    EXPECT_EQ(w.opening()->pendingArchiveURL(), vault);
    EXPECT_EQ(w.opening()->unlockKeyfile(), key);
    EXPECT_EQ(w.opening()->prompt()->content().keyfileName, QStringLiteral("anahtar.key"));

    w.opening()->prompt()->passwordField()->setText(QStringLiteral("ana şifre"));
    QTest::mouseClick(w.opening()->prompt()->findChild<QPushButton*>(QStringLiteral("archive.unlock")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !engine().operations().isProcessing() && !engine().recovery().isRecoveryQueueRunning(); },
        60'000));
    EXPECT_TRUE(engine().openVault().isPreviewMode())
        << engine().operations().appAlert().value_or(AppAlert{}).message.toStdString();
    EXPECT_EQ(engine().openVault().activeArchiveURL(), vault);
    EXPECT_TRUE(engine().recovery().recoveryJobs().isEmpty()) << "the opening completes the job";
    settle(engine());
}

// What a comparison prompt is like as it is shown: a sheet mapped small that grows afterwards is left where
// the window manager first put it.
class ShownComparisonPrompts : public QObject {
public:
    struct Shown {
        std::optional<QString> keyfileName;
        QSize size;
    };
    QList<Shown> shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* prompt = qobject_cast<PasswordPromptSheet*>(watched);
        if (event->type() == QEvent::Show && prompt && prompt->objectName() == QLatin1String("comparisonPrompt"))
            shown.append({prompt->content().keyfileName, prompt->size()});
        return QObject::eventFilter(watched, event);
    }
};

// Comparison jobs replayed one after another each ask for their second vault's password: each prompt names
// the vault it asks for, and comes whole, with the job's key file in it, as a sheet of the window.
TEST_F(MainWindowFixture, AComparisonReplaysPromptComesWholeAndNamesItsVault) {
    MainWindow& w = makeWindow();
    w.show();
    const QString vault = makeVault(QStringLiteral("Yedek.nv"));
    const QString key = QDir(folder()).filePath(QStringLiteral("anahtar.key"));
    ShownComparisonPrompts shows;
    qApp->installEventFilter(&shows);
    const struct {
        const char* name;
        std::optional<QString> keyfile;
        std::optional<QString> keyfileName;
    } cases[] = {{"without a key file", std::nullopt, std::nullopt},
                 {"with the job's key file", key, QStringLiteral("anahtar.key")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shows.shown.clear();
        EngineStateTestPeer::put(engine().recovery(), "pendingComparisonPassword",
                                 QVariant::fromValue(std::optional<ComparisonPasswordRequest>(
                                     ComparisonPasswordRequest{QStringLiteral("JOB"), vault, c.keyfile})));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return w.vaultActions()->comparisonPrompt() && w.vaultActions()->comparisonPrompt()->isVisible(); },
            30'000));
        PasswordPromptSheet* prompt = w.vaultActions()->comparisonPrompt();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        EXPECT_TRUE(prompt->isWindow());
        EXPECT_EQ(prompt->windowModality(), Qt::WindowModal);
        EXPECT_EQ(prompt->parentWidget(), &w);
        EXPECT_EQ(promptLine(prompt->content()).text, QStringLiteral("“Yedek.nv” kasasının parolasını girin."));
        EXPECT_EQ(prompt->content().keyfileName, c.keyfileName);
        ASSERT_EQ(shows.shown.size(), 1);
        EXPECT_EQ(shows.shown.first().keyfileName, c.keyfileName) << "the key file came after the prompt showed";
        EXPECT_EQ(shows.shown.first().size, prompt->size()) << "the prompt grew after it showed";
        w.vaultActions()->cancelVaultComparison();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.vaultActions()->comparisonPrompt(); }, 10'000));
        EXPECT_FALSE(engine().recovery().pendingComparisonPassword());
    }
    qApp->removeEventFilter(&shows);
}

// A cancelled replay's prompt goes later than it closes (its deletion waits for the event loop): however late,
// the next replay's prompt, already shown, stays and its job keeps waiting for the password.
TEST_F(MainWindowFixture, AnEarlierPromptGoingLateLeavesTheNextReplaysPromptAlone) {
    MainWindow& w = makeWindow();
    w.show();
    const QString vault = makeVault(QStringLiteral("Yedek.nv"));
    const auto ask = [&](const QString& job) {
        EngineStateTestPeer::put(engine().recovery(), "pendingComparisonPassword",
                                 QVariant::fromValue(std::optional<ComparisonPasswordRequest>(
                                     ComparisonPasswordRequest{job, vault, std::nullopt})));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return w.vaultActions()->comparisonPrompt() && w.vaultActions()->comparisonPrompt()->isVisible(); },
            30'000));
        return w.vaultActions()->comparisonPrompt();
    };
    const QPointer<PasswordPromptSheet> first = ask(QStringLiteral("JOB-1"));
    ASSERT_TRUE(first);
    // Closed now, gone when the test says.
    first->setAttribute(Qt::WA_DeleteOnClose, false);
    w.vaultActions()->cancelVaultComparison();
    PasswordPromptSheet* second = ask(QStringLiteral("JOB-2"));
    ASSERT_TRUE(second && first);
    ASSERT_NE(second, first.data());
    delete first.data();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    ASSERT_EQ(w.vaultActions()->comparisonPrompt(), second);
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(engine().recovery().pendingComparisonPassword());

    // The prompt that is showing, closed with the window's other sheets by the lock, puts its job off.
    SessionControllerTestPeer::setIsLockedByInactivity(engine(), true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !engine().recovery().pendingComparisonPassword(); }, 10'000));
    EXPECT_FALSE(w.vaultActions()->comparisonPrompt());
}

}  // namespace
}  // namespace nuvra
