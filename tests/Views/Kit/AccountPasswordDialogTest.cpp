/*
 * Drives the account password prompt as a user would: it shows the dialog, types into its field,
 * presses Return or a button and reads the labels back by object name. A scripted check stands in
 * for the system's and answers before the key press returns, so results can be read straight after
 * typing. Some tests build the dialog directly, others go through prompt(), which puts it under a
 * parent window and reports through a callback. The waiting time runs on a clock the test moves by
 * hand.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "Core/Localization.h"
#include "Platform/AccountPasswordCheck.h"
#include "Views/Kit/AccountPasswordDialog.h"

namespace nuvra {
namespace {

using namespace std::chrono_literals;

// The prompt over the check's seam: each typed password is kept and answered with the verdict given.
struct ScriptedCheck {
    // The answer for the next check. It may be changed between tries, as the wait test does when
    // it goes from refused to accepted.
    AccountPasswordAnswer next;
    // The passwords in the order they were checked. An empty list proves that the dialog never
    // asked.
    QList<QByteArray> typed;

    // The returned function holds a pointer to this object, so the object must outlive the dialog.
    // The tests declare the check first, which means it is destroyed last.
    DeviceOwnerAuthenticator::AccountPasswordVerifier verifier() {
        return [this](SecureBytes password, std::function<void(AccountPasswordAnswer)> answer) {
            typed.append(password.view().toByteArray());
            answer(next);
        };
    }
};

// A failed ASSERT leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
// as well. The keys add to what the field already holds, and an empty password sends Return alone.
void typeAndConfirm(AccountPasswordDialog& dialog, const QString& password) {
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("accountPasswordDialog.password"));
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, password);
    QTest::keyClick(field, Qt::Key_Return);
}

TEST(AccountPasswordDialogTest, EachVerdictLeavesThePromptAsTheUserNeedsIt) {
    // The wait matters as much as the verdict. Refused with 0 seconds says the password is wrong
    // and leaves confirm on, while refused with 30 seconds shows the same message as too many
    // attempts and turns it off.
    const struct {
        const char* name;
        AccountPasswordAnswer answer;
        bool accepted;
        QString message;
        bool canConfirmAgain;
    } cases[] = {
        {"accepted", {AccountPasswordVerdict::accepted, 0s}, true, {}, true},
        {"refused", {AccountPasswordVerdict::refused, 0s}, false, localized("Parola yanlış. Yeniden deneyin."), true},
        {"too many attempts",
         {AccountPasswordVerdict::tooManyAttempts, 30s},
         false,
         localizedCount("Çok fazla yanlış deneme. %d saniye sonra yeniden deneyin.", 30, qint64(30)),
         false},
        {"the refusal that starts the wait",
         {AccountPasswordVerdict::refused, 30s},
         false,
         localizedCount("Çok fazla yanlış deneme. %d saniye sonra yeniden deneyin.", 30, qint64(30)),
         false},
        {"no check on this system",
         {AccountPasswordVerdict::unavailable, 0s},
         false,
         localized("Hesap parolası bu sistemde denetlenemiyor."),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new check and dialog for each case, so no wait, message or typed text carries over
        // from the one before.
        ScriptedCheck check{c.answer, {}};
        AccountPasswordDialog dialog(check.verifier());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ASSERT_NO_FATAL_FAILURE(typeAndConfirm(dialog, QStringLiteral("hesap-parolasi-7")));
        EXPECT_EQ(check.typed, QList<QByteArray>{QStringLiteral("hesap-parolasi-7").toUtf8()});
        // The typed password never stays in the field, whatever the answer.
        EXPECT_TRUE(dialog.findChild<QLineEdit*>(QStringLiteral("accountPasswordDialog.password"))->text().isEmpty());
        // An open dialog's result() also differs from Accepted, so the visibility check that
        // follows is what tells a prompt still asking from one that closed.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        auto* message = dialog.findChild<QLabel*>(QStringLiteral("accountPasswordDialog.message"));
        EXPECT_EQ(message->isVisible(), !c.message.isEmpty());
        if (!c.message.isEmpty()) EXPECT_EQ(message->text(), c.message);
        EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("accountPasswordDialog.confirm"))->isEnabled(),
                  c.canConfirmAgain);
    }
}

TEST(AccountPasswordDialogTest, AnEmptyPasswordIsNotCheckedAndCancelAnswersNo) {
    // This check would accept anything, so an empty password that reached it would show up both in
    // typed and as a confirmed answer.
    ScriptedCheck check{{AccountPasswordVerdict::accepted, 0s}, {}};
    // Empty means no answer yet, which must stay distinct from an answer of no.
    std::optional<bool> confirmed;
    // Declared after the check and the answer, so the parent and the dialog under it are destroyed
    // before the objects their callbacks refer to.
    QWidget parent;
    parent.show();
    DeviceOwnerAuthenticator::AccountPasswordPrompt prompt = AccountPasswordDialog::prompt([&] { return &parent; });
    // The call returns while the dialog is still open, so the test can find it among the parent's
    // children and drive it.
    prompt({}, check.verifier(), [&](bool answer) { confirmed = answer; });
    auto* dialog = parent.findChild<AccountPasswordDialog*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    ASSERT_NO_FATAL_FAILURE(typeAndConfirm(*dialog, QString()));
    EXPECT_TRUE(check.typed.isEmpty());
    EXPECT_FALSE(confirmed.has_value());
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("accountPasswordDialog.cancel")), Qt::LeftButton);
    // Cancel has to report false, not just close, or the caller would wait on without an answer.
    EXPECT_EQ(confirmed, std::optional<bool>(false));
    EXPECT_TRUE(check.typed.isEmpty());
}

// The prompt says which vault asks and what for, besides whose password it wants.
TEST(AccountPasswordDialogTest, NamesTheVaultAndWhyItAsks) {
    const QString vault = QStringLiteral("Aile Fotoğrafları.nv");
    const struct {
        const char* name;
        DeviceOwnerRequest request;
        const char* reason;
    } cases[] = {
        {"no vault named", {}, "Devam etmek için bu bilgisayardaki hesabınızın parolasını girin."},
        {"opening", {DeviceOwnerPurpose::openVault, vault},
         "Kasayı açmak için bu bilgisayardaki hesabınızın parolasını girin."},
        {"comparing", {DeviceOwnerPurpose::compareVaults, vault},
         "Karşılaştırılacak kasayı açmak için bu bilgisayardaki hesabınızın parolasını girin."},
        {"the lock cover", {DeviceOwnerPurpose::returnToLockedVault, vault},
         "Kilitli kasaya dönmek için bu bilgisayardaki hesabınızın parolasını girin."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedCheck check{{AccountPasswordVerdict::refused, 0s}, {}};
        QWidget parent;
        parent.show();
        // The answer is ignored, since only the texts matter here. The open dialog goes away with
        // its parent at the end of each round.
        AccountPasswordDialog::prompt([&] { return &parent; })(c.request, check.verifier(), [](bool) {});
        auto* dialog = parent.findChild<AccountPasswordDialog*>();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        auto* reason = dialog->findChild<QLabel*>(QStringLiteral("accountPasswordDialog.reason"));
        ASSERT_NE(reason, nullptr);
        EXPECT_EQ(reason->text(), localized(c.reason));
        auto* named = dialog->findChild<QLabel*>(QStringLiteral("accountPasswordDialog.vault"));
        // The label exists even when no vault is named. It is then hidden, so visibility is
        // checked and not absence.
        ASSERT_NE(named, nullptr);
        EXPECT_EQ(named->isVisible(), !c.request.vaultName.isEmpty());
        if (!c.request.vaultName.isEmpty()) EXPECT_EQ(named->text(), localizedFormat("Kasa: %@", vault));
        EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("accountPasswordDialog.account"))->isVisible());
    }
}

// After too many wrong tries the prompt counts the wait down each second with "Onayla" off, then opens
// by itself, and the right password typed meanwhile goes through once it has.
TEST(AccountPasswordDialogTest, TheWaitCountsDownWithConfirmOffAndThenOpensAgain) {
    auto now = std::chrono::steady_clock::now();
    ScriptedCheck check{{AccountPasswordVerdict::refused, 30s}, {}};
    // The dialog reads the time from this function, so its wait moves only when the test adds to
    // now.
    AccountPasswordDialog dialog(check.verifier(), {}, nullptr, [&] { return now; });
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* message = dialog.findChild<QLabel*>(QStringLiteral("accountPasswordDialog.message"));
    auto* confirm = dialog.findChild<QPushButton*>(QStringLiteral("accountPasswordDialog.confirm"));
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("accountPasswordDialog.password"));
    const auto waitText = [](qint64 seconds) {
        return localizedCount("Çok fazla yanlış deneme. %d saniye sonra yeniden deneyin.", seconds, seconds);
    };
    ASSERT_NO_FATAL_FAILURE(typeAndConfirm(dialog, QStringLiteral("yanlis")));
    EXPECT_EQ(message->text(), waitText(30));
    EXPECT_FALSE(confirm->isEnabled());
    EXPECT_TRUE(field->hasFocus());

    // Typed during the wait, Return checks nothing.
    ASSERT_NO_FATAL_FAILURE(typeAndConfirm(dialog, QStringLiteral("dogru")));
    // Still one check: the second password stays in the field and is sent once the wait is over.
    EXPECT_EQ(check.typed.size(), 1);
    now += 1s;
    // The dialog refreshes its text from the event loop, which qWaitFor keeps running. The 60,000
    // milliseconds are an upper limit, and the wait ends as soon as the text matches.
    EXPECT_TRUE(QTest::qWaitFor([&] { return message->text() == waitText(29); }, 60'000))
        << message->text().toStdString();
    EXPECT_FALSE(confirm->isEnabled());
    // 1 + 28.5 seconds have now passed, leaving half a second of the 30. The rest is rounded up,
    // so the prompt reads 1 and never 0 while confirm is still off.
    now += 28s + 500ms;
    EXPECT_TRUE(QTest::qWaitFor([&] { return message->text() == waitText(1); }, 60'000))
        << message->text().toStdString();
    EXPECT_FALSE(confirm->isEnabled());
    now += 500ms;
    ASSERT_TRUE(QTest::qWaitFor([&] { return confirm->isEnabled(); }, 60'000));
    EXPECT_EQ(message->text(), localized("Yeniden deneyebilirsiniz."));
    EXPECT_TRUE(field->hasFocus());

    check.next = {AccountPasswordVerdict::accepted, 0s};
    // Return alone is enough, because "dogru" was typed during the wait and is still in the field.
    QTest::keyClick(field, Qt::Key_Return);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(check.typed, (QList<QByteArray>{"yanlis", "dogru"}));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Where no polkit agent runs there is often no window manager either: no title bar says what the prompt is
// for, and nothing resizes it. Its own heading and the account's name are inside it, and every text fits,
// also once a message has come.
TEST(AccountPasswordDialogTest, SaysWhatItAsksAndEveryTextFitsInside) {
    ScriptedCheck check{{AccountPasswordVerdict::tooManyAttempts, 300s}, {}};
    AccountPasswordDialog dialog(check.verifier());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* heading = dialog.findChild<QLabel*>(QStringLiteral("accountPasswordDialog.heading"));
    // A missing heading is recorded without ending the test, so the title, account and layout
    // checks still run.
    EXPECT_NE(heading, nullptr);
    if (heading) EXPECT_EQ(heading->text(), localized("Kimliğinizi Doğrulayın"));
    EXPECT_EQ(dialog.windowTitle(), localized("Kimliğinizi Doğrulayın"));
    auto* account = dialog.findChild<QLabel*>(QStringLiteral("accountPasswordDialog.account"));
    EXPECT_NE(account, nullptr);
    ASSERT_FALSE(AccountPasswordCheck::currentAccountName().isEmpty());
    if (account) EXPECT_EQ(account->text(), localizedFormat("Hesap: %@", AccountPasswordCheck::currentAccountName()));

    const auto expectEveryTextInside = [&](const char* when) {
        SCOPED_TRACE(when);
        // Lets pending layout work finish, so the sizes read below belong to the texts now shown.
        QCoreApplication::processEvents();
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            if (!label->isVisible()) continue;
            const QRect place(label->mapTo(&dialog, QPoint(0, 0)), label->size());
            EXPECT_TRUE(dialog.rect().contains(place)) << qPrintable(label->text());
            // heightForWidth() gives the height the text needs when wrapped to the label's present
            // width. A label lower than that would cut off its last line.
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << qPrintable(label->text());
        }
    };
    expectEveryTextInside("asking");
    ASSERT_NO_FATAL_FAILURE(typeAndConfirm(dialog, QStringLiteral("yanlis")));
    ASSERT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("accountPasswordDialog.message"))->isVisible());
    expectEveryTextInside("after the message");
}

}  // namespace
}  // namespace nuvra
