/*
 * Tests how wrong account passwords are counted and slowed down, and whether the real password
 * check accepts the right one. The limiter and the empty-password case run in-process with times
 * passed in, so no test has to sleep. The PAM tests prepare a real account as root, then feed
 * passwords to a separate probe process running as that account and compare the lines it prints.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>

#include "Platform/AccountPasswordCheck.h"

namespace nuvra {
namespace {

using namespace std::chrono_literals;
using Limiter = AccountPasswordAttemptLimiter;

TEST(AccountPasswordAttemptLimiterTest, WaitsLongerAfterEachRefusalPastTheFreeOnes) {
    // Two refusals are free. The third costs 30 seconds and each further one doubles that (60,
    // 120, 240) until the limit: the seventh would give 480 but stays at 300.
    const struct {
        int refusals;
        std::chrono::seconds wait;
    } cases[] = {
        {0, 0s}, {1, 0s}, {2, 0s}, {3, 30s}, {4, 60s}, {5, 120s}, {6, 240s}, {7, 300s}, {12, 300s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusals);
        Limiter limiter;
        const Limiter::Clock::time_point start{};
        for (int i = 0; i < c.refusals; ++i) limiter.recordRefusal(start);
        EXPECT_EQ(limiter.waitBefore(start), c.wait);
        // The wait is over exactly at its end, not one tick later.
        EXPECT_EQ(limiter.waitBefore(start + c.wait), 0s);
    }
}

TEST(AccountPasswordAttemptLimiterTest, AnAcceptedPasswordStartsTheCountAgain) {
    Limiter limiter;
    const Limiter::Clock::time_point start{};
    for (int i = 0; i < 3; ++i) limiter.recordRefusal(start);
    limiter.recordAcceptance();
    // Acceptance clears the running wait as well as the count. Had the count survived, the refusal
    // below would be the fourth and cost 60 seconds; as the first it costs nothing.
    EXPECT_EQ(limiter.waitBefore(start), 0s);
    limiter.recordRefusal(start);
    EXPECT_EQ(limiter.waitBefore(start), 0s);
}

TEST(AccountPasswordCheckTest, RefusesAnEmptyPasswordWithoutAskingAndCountsIt) {
    AccountPasswordCheck check;
    const Limiter::Clock::time_point start{};
    // The third empty password is still answered with "refused". The wait it starts applies from
    // the next attempt, which comes at the same instant and so has the full 30 seconds left.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(check.attempt(SecureBytes(), start).verdict, AccountPasswordVerdict::refused);
    const AccountPasswordAnswer blocked = check.attempt(SecureBytes::copyOf("anything"), start);
    EXPECT_EQ(blocked.verdict, AccountPasswordVerdict::tooManyAttempts);
    EXPECT_EQ(blocked.retryAfter, 30s);
}

// A throwaway account with a known password, checked by a process running as that account, the way the
// application runs as its user: pam_unix then goes through its setuid helper.
class AccountPasswordPamTest : public ::testing::Test {
protected:
    static constexpr const char* account = "nuvra-owner-test";
    static constexpr const char* knownPassword = "Nuvra-Owner-7x!q";

    // Outside root the whole test is skipped. The account is created just when it is missing and
    // stays after the run, while the password is set anew before each test, so an account left by
    // an earlier run works too.
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "creating the test account needs root (the test command runs as root)";
        if (!getpwnam(account)) {
            ASSERT_EQ(QProcess::execute(QStringLiteral("useradd"),
                                        {QStringLiteral("--no-create-home"), QStringLiteral("--shell"),
                                         QStringLiteral("/usr/sbin/nologin"), QString::fromLatin1(account)}),
                      0);
        }
        QProcess chpasswd;
        chpasswd.start(QStringLiteral("chpasswd"));
        ASSERT_TRUE(chpasswd.waitForStarted());
        chpasswd.write(QByteArray(account) + ':' + knownPassword + '\n');
        // chpasswd reads "name:password" lines until its input ends; without closing the channel
        // it would keep waiting.
        chpasswd.closeWriteChannel();
        ASSERT_TRUE(chpasswd.waitForFinished());
        ASSERT_EQ(chpasswd.exitCode(), 0) << chpasswd.readAllStandardError().toStdString();
    }

    // The probe's verdicts for the passwords typed one after the other, as the test account.
    static QStringList verdicts(const QStringList& typed) {
        // An empty list stands for a missing account, a probe that did not start or one that did
        // not finish. No caller expects an empty list, so these cases fail the test.
        const passwd* entry = getpwnam(account);
        if (!entry) return {};
        QProcess probe;
        // The leak checker needs nothing of the test account's; the check is what is tested here.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        probe.setProcessEnvironment(environment);
        // setpriv changes user and group and drops root's supplementary groups before it runs the
        // probe, so the probe keeps none of the test's root identity.
        probe.start(QStringLiteral("setpriv"),
                    {QStringLiteral("--reuid=%1").arg(entry->pw_uid), QStringLiteral("--regid=%1").arg(entry->pw_gid),
                     QStringLiteral("--clear-groups"), QStringLiteral(NUVRA_ACCOUNT_PASSWORD_PROBE)});
        if (!probe.waitForStarted()) return {};
        // One password per line goes in, and one verdict per line comes back in the same order.
        probe.write(typed.join(QLatin1Char('\n')).toUtf8() + '\n');
        probe.closeWriteChannel();
        if (!probe.waitForFinished(120'000)) return {};
        EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
        return QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

TEST_F(AccountPasswordPamTest, AcceptsOnlyTheAccountsOwnPassword) {
    const QString right = QString::fromLatin1(knownPassword);
    const struct {
        const char* name;
        QStringList typed;
        QStringList expected;
    } cases[] = {
        {"right", {right}, {QStringLiteral("accepted")}},
        {"wrong", {QStringLiteral("not-the-password")}, {QStringLiteral("refused")}},
        {"wrong letter case", {right.toLower()}, {QStringLiteral("refused")}},
        {"wrong, then right", {QStringLiteral("nope"), right}, {QStringLiteral("refused"), QStringLiteral("accepted")}},
    };
    // Each row has a probe of its own. Three wrong passwords precede the last right one across the
    // rows, so the final row also shows that refusals do not carry over from one process to the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(verdicts(c.typed), c.expected);
    }
}

TEST_F(AccountPasswordPamTest, AfterThreeWrongPasswordsEvenTheRightOneWaits) {
    const QStringList result =
        verdicts({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QString::fromLatin1(knownPassword)});
    // Has to stop the test, since result[3] does not exist when the probe failed.
    ASSERT_EQ(result.size(), 4);
    EXPECT_EQ(result.mid(0, 3), QStringList(3, QStringLiteral("refused")));
    // Just the start of the line is compared; the rest is left open.
    EXPECT_TRUE(result[3].startsWith(QStringLiteral("wait "))) << result[3].toStdString();
}

}  // namespace
}  // namespace nuvra
