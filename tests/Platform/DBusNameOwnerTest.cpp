#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QTest>

#include "Platform/DBusNameOwner.h"
#include "support/DBusMockSession.h"

using namespace nuvra;

namespace {

const QString kOwnedService = QStringLiteral("org.example.NuvraNameOwnerTest");

// A bus that does not answer the first look-up in time says nothing about who owns the name: the owner
// is still learned, so its signals are trusted once the bus answers (a busy test machine, a loaded
// session).
TEST(DBusNameOwnerTest, ALookUpThatTimesOutIsAskedAgain) {
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << "dbus-daemon did not start";
    QDBusConnection service = bus.connect(QStringLiteral("service"));
    ASSERT_TRUE(service.registerService(kOwnedService));
    QDBusConnection app = bus.connect(QStringLiteral("app"));
    ASSERT_TRUE(app.isConnected());

    bus.pause();
    DBusNameOwner owner(app, kOwnedService, nullptr, 200);
    QTest::qWait(600);  // the look-up has timed out meanwhile
    bus.resume();

    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.hasOwner(); }, 60'000));
    EXPECT_EQ(owner.owner(), service.baseService());
}

TEST(DBusNameOwnerTest, AnUnownedNameIsResolvedAsUnownedAndFollowedLater) {
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << "dbus-daemon did not start";
    QDBusConnection app = bus.connect(QStringLiteral("app"));
    DBusNameOwner owner(app, kOwnedService);
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.isResolved(); }, 60'000));
    EXPECT_FALSE(owner.hasOwner());

    QDBusConnection service = bus.connect(QStringLiteral("service"));
    ASSERT_TRUE(service.registerService(kOwnedService));
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.hasOwner(); }, 60'000));
    EXPECT_EQ(owner.owner(), service.baseService());
}

}  // namespace
