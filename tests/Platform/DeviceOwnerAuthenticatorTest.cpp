/*
 * Checks DeviceOwnerAuthenticator against a mocked polkit on a private bus: ask() sends one
 * request, runs the event loop until the reply callback has been called and returns what it
 * recorded. The tests feed it polkit's replies, a hang, a missing service and an unreachable bus,
 * and look at the answer as well as the calls the mock logged. TypingPrompt and a lambda checker
 * take the place of the application's password dialog, which steps in when polkit can't ask. The
 * last test reads the policy file. The mock's methods must be in place before the request is sent.
 */
#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <optional>

#include "Platform/DeviceOwnerAuthenticator.h"
#include "support/DBusMockSession.h"

namespace nuvra {
namespace {

using namespace std::chrono_literals;
using StringMap = QMap<QString, QString>;

const QString kPolkit = QStringLiteral("org.freedesktop.PolicyKit1");
const QString kAuthority = QStringLiteral("/org/freedesktop/PolicyKit1/Authority");
const QString kAuthorityInterface = QStringLiteral("org.freedesktop.PolicyKit1.Authority");
// Taken from the class instead of being written out, so the mock's grants, the logged calls and
// the policy file are all compared with the authenticator's own constant.
const QString kAction = QString::fromLatin1(DeviceOwnerAuthenticator::actionId);

// What one request answers: how often the reply came, what it said, and whether it came inside evaluate().
struct Answer {
    int replies = 0;
    // The starting values are the negative ones, so a callback that never runs can't pass for a
    // confirmation.
    DeviceOwnerAnswer kind = DeviceOwnerAnswer::refused;
    bool authorized = false;
    bool repliedInsideTheCall = false;
};

// The reply arrives through the event loop, so the function keeps it running until the first
// callback, for up to 60 seconds; that leaves room for the 20-second timeout most tests give the
// authenticator. If the wait runs out, the expectation fails but the caller still gets an answer,
// with `replies` at 0.
Answer ask(DeviceOwnerAuthenticator& authenticator, const DeviceOwnerRequest& request = {}) {
    Answer answer;
    bool returned = false;
    authenticator.evaluate(request, [&](DeviceOwnerAnswer kind) {
        ++answer.replies;
        answer.kind = kind;
        answer.authorized = kind == DeviceOwnerAnswer::confirmed;
        answer.repliedInsideTheCall = !returned;
    });
    // Set only once evaluate() is back: a callback run from within the call still sees false and
    // is recorded as having replied inside it.
    returned = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.replies > 0; }, 60'000));
    return answer;
}

// polkit's reply to CheckAuthorization, as the mock's Python code for `ret`.
QString polkitAnswers(const char* result) { return QStringLiteral("ret = ") + QString::fromLatin1(result); }

// Yes only for an authorisation polkit granted; a prompt the person dismissed is a cancel, not a refusal.
TEST(DeviceOwnerAuthenticatorTest, AnswersYesOnlyForAnAuthorisationPolkitGranted) {
    using enum DeviceOwnerAnswer;
    const struct {
        const char* name;
        std::optional<QStringList> allowed;  // the template's own rule: these actions are authorised
        // The first flag grants, the second says that authentication is still needed, and the map
        // carries details. A dismissed prompt is a cancel only when the value is 'true'; the key
        // alone is not enough.
        const char* reply;                   // else a reply of our own
        DeviceOwnerAnswer expected;
    } cases[] = {
        {"authorised", QStringList{kAction}, nullptr, confirmed},
        {"not authorised", QStringList{}, nullptr, refused},
        {"only another action authorised", QStringList{QStringLiteral("org.example.other")}, nullptr, refused},
        {"authorised, with details", std::nullopt, "(True, False, {'polkit.temporary_authorization_id': '1'})",
         confirmed},
        {"a challenge: no agent could ask", std::nullopt, "(False, True, {})", refused},
        {"the prompt dismissed", std::nullopt, "(False, False, {'polkit.dismissed': 'true'})", cancelled},
        {"dismissed, said otherwise", std::nullopt, "(False, False, {'polkit.dismissed': 'false'})", refused},
        {"an error reply", std::nullopt,
         "None\nraise dbus.exceptions.DBusException('no', name='org.freedesktop.PolicyKit1.Error.Failed')", refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bus and mock for each row keep a method or grant set up for one case from reaching
        // the next.
        PrivateBus bus;
        ASSERT_TRUE(bus.isRunning());
        DBusMock polkit(bus, kPolkit, dbusMockTemplate(QStringLiteral("polkitd")));
        ASSERT_TRUE(polkit.isRunning());
        // This tests whether a list was given, not whether it has entries: the "not authorised"
        // row holds an empty list and still goes through the template's rule, which then grants
        // nothing.
        if (c.allowed) {
            ASSERT_EQ(polkit.control(kAuthority, QStringLiteral("SetAllowed"), {*c.allowed}).type(),
                      QDBusMessage::ReplyMessage);
        } else {
            // The added method takes the place of the template's CheckAuthorization. Since
            // polkitAnswers() puts "ret = " in front, the error row begins with None: the body
            // becomes "ret = None", followed by the raise on a line of its own.
            ASSERT_EQ(
                polkit
                    .control(kAuthority, QStringLiteral("AddMethod"),
                             {kAuthorityInterface, QStringLiteral("CheckAuthorization"),
                              QStringLiteral("(sa{sv})sa{ss}us"), QStringLiteral("(bba{ss})"), polkitAnswers(c.reply)})
                    .type(),
                QDBusMessage::ReplyMessage);
        }

        DeviceOwnerAuthenticator authenticator(bus.address(), 20s);
        const Answer answer = ask(authenticator);
        EXPECT_EQ(answer.replies, 1);
        EXPECT_EQ(answer.kind, c.expected);
        EXPECT_FALSE(answer.repliedInsideTheCall);
    }
}

TEST(DeviceOwnerAuthenticatorTest, AsksForItsOwnActionWithTheUserAtTheKeyboard) {
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    DBusMock polkit(bus, kPolkit, dbusMockTemplate(QStringLiteral("polkitd")));
    ASSERT_TRUE(polkit.isRunning());
    DeviceOwnerAuthenticator authenticator(bus.address(), 20s);
    // Both requests go through the same authenticator, so the comparison of ids at the end shows
    // that they differ per request and not just per object. The answers are not looked at, only
    // the logged arguments.
    ask(authenticator);
    ask(authenticator);

    const auto calls = polkit.calls(kAuthority, QStringLiteral("CheckAuthorization"));
    ASSERT_EQ(calls.size(), 2);
    QStringList cancellationIds;
    for (const QVariantList& arguments : calls) {
        // Follows the call's signature: subject, action, details, flags and cancellation id. It is
        // asserted because the lines below index up to 4.
        ASSERT_EQ(arguments.size(), 5);
        // The subject is the caller's own bus name, so polkit learns who asks from the bus itself.
        const QDBusArgument subject = arguments[0].value<QDBusArgument>();
        QString kind;
        QVariantMap details;
        // The structure arrives still marshalled and has to be read in wire order, the kind first
        // and then its map.
        subject.beginStructure();
        subject >> kind >> details;
        subject.endStructure();
        EXPECT_EQ(kind, QStringLiteral("system-bus-name"));
        // Unique bus names, which the bus itself assigns, start with a colon, as in ":1.5"; a
        // well-known name does not.
        EXPECT_TRUE(details.value(QStringLiteral("name")).toString().startsWith(QLatin1Char(':')));
        EXPECT_EQ(arguments[1].toString(), kAction);
        // No details: polkit refuses them from unprivileged callers.
        EXPECT_TRUE(qdbus_cast<StringMap>(arguments[2]).isEmpty());
        EXPECT_EQ(arguments[3].toUInt(), 1u);  // AllowUserInteraction
        cancellationIds.append(arguments[4].toString());
    }
    // Each request stands on its own.
    EXPECT_FALSE(cancellationIds[0].isEmpty());
    EXPECT_NE(cancellationIds[0], cancellationIds[1]);
}

TEST(DeviceOwnerAuthenticatorTest, AnswersNoWhenPolkitIsAbsentOrSilent) {
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    {
        SCOPED_TRACE("no polkit on the bus");
        // No account password prompt is set here, so there is nothing to fall back on and a
        // missing service has to end in a no.
        DeviceOwnerAuthenticator authenticator(bus.address(), 20s);
        const Answer answer = ask(authenticator);
        EXPECT_EQ(answer.replies, 1);
        EXPECT_FALSE(answer.authorized);
        EXPECT_FALSE(answer.repliedInsideTheCall);
    }
    {
        SCOPED_TRACE("no bus at all");
        QTemporaryDir folder;
        // The path lies in a fresh, empty folder, so there is no socket to connect to. Even this
        // early failure must be reported after evaluate() has returned.
        DeviceOwnerAuthenticator authenticator(QStringLiteral("unix:path=") + folder.filePath(QStringLiteral("none")),
                                               20s);
        const Answer answer = ask(authenticator);
        EXPECT_EQ(answer.replies, 1);
        EXPECT_FALSE(answer.authorized);
        EXPECT_FALSE(answer.repliedInsideTheCall);
    }
    {
        SCOPED_TRACE("the agent never answers");
        DBusMock polkit(bus, kPolkit, dbusMockTemplate(QStringLiteral("polkitd")));
        ASSERT_TRUE(polkit.isRunning());
        // The action is allowed on purpose: the hanging call then has a grant to deliver when it
        // is released, which is what makes a late yes possible.
        polkit.control(kAuthority, QStringLiteral("SetAllowed"), {QStringList{kAction}});
        polkit.control(kAuthority, QStringLiteral("SimulateHang"), {true});
        // The withdrawal must be a method the mock knows, so that the call is accepted and its id
        // logged for the comparison below.
        polkit.control(kAuthority, QStringLiteral("AddMethod"),
                       {kAuthorityInterface, QStringLiteral("CancelCheckAuthorization"), QStringLiteral("s"), QString(),
                        QString()});
        DeviceOwnerAuthenticator authenticator(bus.address(), 300ms);
        const Answer answer = ask(authenticator);
        EXPECT_EQ(answer.replies, 1);
        EXPECT_FALSE(answer.authorized);
        // The prompt that nobody waits for is withdrawn by its own request's id.
        const auto checks = polkit.calls(kAuthority, QStringLiteral("CheckAuthorization"));
        ASSERT_EQ(checks.size(), 1);
        // The withdrawal may reach the mock after ask() has returned, so the log is polled instead
        // of being read once.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !polkit.calls(kAuthority, QStringLiteral("CancelCheckAuthorization")).isEmpty(); }, 60'000));
        // Argument 4 of the check is its cancellation id, and argument 0 is the only one the
        // withdrawal takes.
        EXPECT_EQ(polkit.calls(kAuthority, QStringLiteral("CancelCheckAuthorization")).front().value(0),
                  checks.front().value(4));
        // A late grant after the timeout changes nothing.
        polkit.control(kAuthority, QStringLiteral("ReleaseHangingCalls"));
        QTest::qWait(200);
        EXPECT_EQ(answer.replies, 1);
    }
}

// The application's own prompt, at its seam: types the given passwords one after the other, then gives up.
struct TypingPrompt {
    QStringList typed;
    // Counts prompts, not passwords: a wrong entry followed by the right one leaves it at 1.
    int shown = 0;
    QList<AccountPasswordVerdict> verdicts{};
    QList<DeviceOwnerRequest> requests{};

    // The returned function keeps `this`, so the object must stay alive and in place until the
    // request has been answered.
    DeviceOwnerAuthenticator::AccountPasswordPrompt prompt() {
        return [this](const DeviceOwnerRequest& request, DeviceOwnerAuthenticator::AccountPasswordVerifier verify,
                      std::function<void(bool)> done) {
            ++shown;
            requests.append(request);
            typeNext(std::move(verify), std::move(done), 0);
        };
    }
    // Each verdict sets off the next entry, so passwords go out one at a time. With {"x", right},
    // index 0 is refused and index 1 accepted, giving done(true); with {"x"} alone, index 1 equals
    // the list's size and done(false) ends the prompt. Either way `done` is called once.
    void typeNext(DeviceOwnerAuthenticator::AccountPasswordVerifier verify, std::function<void(bool)> done, int index) {
        if (index >= typed.size()) {
            done(false);  // cancelled
            return;
        }
        const QByteArray password = typed[index].toUtf8();
        // `verify` and `done` are captured by value because the verdict may come after this call
        // has returned, when its parameters are gone.
        verify(SecureBytes::copyOf(password), [this, verify, done, index](AccountPasswordAnswer answer) {
            verdicts.append(answer.verdict);
            if (answer.verdict == AccountPasswordVerdict::accepted) {
                done(true);
            } else {
                typeNext(verify, done, index + 1);
            }
        });
    }
};

TEST(DeviceOwnerAuthenticatorTest, WithoutAnAgentTheAccountPasswordIsAskedByTheApplication) {
    // The first three leave nobody to show polkit's prompt, so the application's own has to
    // appear. The last two are polkit's final word, after which it must not.
    enum class Polkit { noAgent, absent, noBus, granted, dismissed };
    using enum DeviceOwnerAnswer;
    const QString right = QStringLiteral("owner-password");
    const struct {
        const char* name;
        Polkit polkit;
        QStringList typed;
        DeviceOwnerAnswer expected;
        // Also the expected length of the request list below. The dismissed row has the right
        // password ready, so a prompt shown by mistake would turn its cancel into a confirmation.
        int promptsShown;
    } cases[] = {
        {"no agent, right password", Polkit::noAgent, {right}, confirmed, 1},
        {"no agent, wrong then right", Polkit::noAgent, {QStringLiteral("x"), right}, confirmed, 1},
        {"no agent, wrong then cancelled", Polkit::noAgent, {QStringLiteral("x")}, cancelled, 1},
        {"no agent, cancelled at once", Polkit::noAgent, {}, cancelled, 1},
        {"no polkit on the bus, right password", Polkit::absent, {right}, confirmed, 1},
        {"no bus at all, right password", Polkit::noBus, {right}, confirmed, 1},
        {"the agent granted it", Polkit::granted, {}, confirmed, 0},
        {"the agent's prompt dismissed", Polkit::dismissed, {right}, cancelled, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrivateBus bus;
        ASSERT_TRUE(bus.isRunning());
        std::optional<DBusMock> polkit;
        if (c.polkit != Polkit::absent && c.polkit != Polkit::noBus) {
            polkit.emplace(bus, kPolkit, dbusMockTemplate(QStringLiteral("polkitd")));
            ASSERT_TRUE(polkit->isRunning());
            const char* reply = c.polkit == Polkit::noAgent   ? "(False, True, {})"
                                : c.polkit == Polkit::granted ? "(True, False, {})"
                                                              : "(False, False, {'polkit.dismissed': 'true'})";
            ASSERT_EQ(
                polkit
                    ->control(kAuthority, QStringLiteral("AddMethod"),
                              {kAuthorityInterface, QStringLiteral("CheckAuthorization"),
                               QStringLiteral("(sa{sv})sa{ss}us"), QStringLiteral("(bba{ss})"), polkitAnswers(reply)})
                    .type(),
                QDBusMessage::ReplyMessage);
        }
        QTemporaryDir folder;
        const QString address = c.polkit == Polkit::noBus
                                    ? QStringLiteral("unix:path=") + folder.filePath(QStringLiteral("none"))
                                    : bus.address();
        DeviceOwnerAuthenticator authenticator(address, 20s);
        TypingPrompt typing{c.typed};
        authenticator.setAccountPasswordPrompt(typing.prompt());
        QStringList checked;
        authenticator.setAccountPasswordChecker([&](const SecureBytes& password) {
            // Recorded before it is judged, so wrong attempts are kept too, in the order they were
            // typed.
            checked.append(QString::fromUtf8(password.view().toByteArray()));
            return AccountPasswordAnswer{
                password.view() == right.toUtf8() ? AccountPasswordVerdict::accepted : AccountPasswordVerdict::refused,
                {}};
        });
        // The prompt is told which vault asks and why, whichever way it was reached.
        const DeviceOwnerRequest request{DeviceOwnerPurpose::openVault, QStringLiteral("Aile Fotoğrafları.nv")};
        const Answer answer = ask(authenticator, request);
        EXPECT_EQ(answer.replies, 1);
        EXPECT_EQ(answer.kind, c.expected);
        EXPECT_FALSE(answer.repliedInsideTheCall);
        EXPECT_EQ(typing.shown, c.promptsShown);
        // The list constructor repeats the request once per expected prompt: none where polkit
        // settled the matter, otherwise a single one that must arrive unchanged, vault name
        // included.
        EXPECT_EQ(typing.requests, QList<DeviceOwnerRequest>(c.promptsShown, request));
        // Each typed password must have reached the checker, and none where no prompt was due,
        // even if the row had one ready.
        EXPECT_EQ(checked, c.promptsShown ? c.typed : QStringList());
    }
}

TEST(DeviceOwnerAuthenticatorTest, ThePolicyDeclaresTheActionWithThePasswordAskedEveryTime) {
    QFile file(QStringLiteral(NUVRA_SOURCE_DIR "/zelvo_software/Resources/polkit/com.zelvosoftware.nuvra.policy"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    QXmlStreamReader xml(&file);
    QStringList actions;
    QMap<QString, QString> defaults;
    while (!xml.atEnd()) {
        // Skips end tags, text and comments; only an opening tag can name an action or a default.
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QString name = xml.name().toString();
        if (name == QStringLiteral("action")) actions.append(xml.attributes().value(QStringLiteral("id")).toString());
        if (name == QStringLiteral("allow_any") || name == QStringLiteral("allow_inactive") ||
            name == QStringLiteral("allow_active")) {
            // Reads up to the matching end tag. The map holds one value per name, so a second
            // action would overwrite the first one's defaults; the check for exactly one action
            // below rules that out.
            defaults.insert(name, xml.readElementText());
        }
    }
    // The loop also ends on malformed XML, because atEnd() turns true after an error; this tells a
    // complete read from one that broke off.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(actions, QStringList{kAction});
    // In polkit, auth_self asks for the caller's own password and, unlike auth_self_keep, does not
    // retain the authorisation for later requests. All three kinds of session must have it, or one
    // of them would follow a different rule.
    const QMap<QString, QString> ownPasswordEveryTime{{QStringLiteral("allow_any"), QStringLiteral("auth_self")},
                                                      {QStringLiteral("allow_inactive"), QStringLiteral("auth_self")},
                                                      {QStringLiteral("allow_active"), QStringLiteral("auth_self")}};
    EXPECT_EQ(defaults, ownPasswordEveryTime);
}

}  // namespace
}  // namespace nuvra
