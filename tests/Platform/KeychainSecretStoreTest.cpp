/*
 * Checks a secret store against a real, private keyring: exact round trips, replacement, deletion,
 * separation by service, listing and behaviour while locked. The fixture gives each test a store
 * under a random service name and refuses to run outside the private keyring. Results are read
 * twice, through the store's own load and items, and past it through the kt helpers, which ask the
 * keyring itself. Tests that lock the shared default collection first open a PromptWatch, then
 * lock, check and unlock, since a collection left locked would spoil the tests after them.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <QUuid>

#include "Platform/KeychainSecretStore.h"
#include "Platform/KeychainTestKeyring.h"

using namespace nuvra;
namespace kt = nuvra::keychaintest;

namespace {

// Runs against the throwaway gnome-keyring of scripts/with-private-keyring.sh. Every test has its own
// service name, so tests never see each other's items.
class KeychainSecretStoreTest : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so nothing is saved into a user's
    // own keyring.
    void SetUp() override {
        ASSERT_TRUE(kt::insidePrivateKeyring())
            << "run this program through scripts/with-private-keyring.sh (ctest does), never against your own keyring";
    }
    // Unlocks even when a test stopped at a failed assertion between locking and unlocking. The
    // guard is repeated because googletest calls TearDown after a failed SetUp too.
    void TearDown() override {
        if (kt::insidePrivateKeyring()) kt::setDefaultCollectionLocked(false);
    }

    static QString uniqueService() {
        return QStringLiteral("com.zelvosoftware.archive.test.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    static QString recoveryAccount() {
        return QStringLiteral("recovery.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    // The marker keeps an absent item apart from an empty secret: an item saved as "" gives "", a
    // missing one gives "<nothing>".
    static QByteArray loaded(const KeychainSecretStore& store, const QString& account) {
        const auto bytes = store.load(account);
        return bytes ? bytes->view().toByteArray() : QByteArray("<nothing>");
    }

    KeychainSecretStore m_store{uniqueService()};
};

TEST_F(KeychainSecretStoreTest, SavedBytesLoadBackExactly) {
    QByteArray binary;
    for (int i = 0; i < 256; ++i) binary.append(static_cast<char>(i));
    QByteArray large(300 * 1024, '\0');
    // 7919 is odd, so the low byte runs through all 256 values before it repeats (0, 239, 222,
    // ...) and neighbouring bytes differ.
    for (qsizetype i = 0; i < large.size(); ++i) large[i] = static_cast<char>((i * 7919) & 0xFF);

    const struct {
        const char* name;
        QByteArray secret;
    } cases[] = {
        {"recovery envelope", R"({"password":"gizli şifre","hiddenPassword":null,"notes":"İçerik"})"},
        {"every byte value, zeros included", binary},
        {"300 KiB", large},
        {"empty", QByteArray("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString account = recoveryAccount();
        ASSERT_TRUE(m_store.save(c.secret, account));
        const auto bytes = m_store.load(account);
        // Presence is checked apart from content, so the empty secret must come back as an item
        // with no bytes, not as no item.
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(bytes->view().toByteArray(), c.secret);
        EXPECT_EQ(kt::itemCount(m_store.service(), account), 1);
        // Kept in the persistent login collection, not the one that forgets everything at logout.
        EXPECT_TRUE(kt::isInDefaultCollection(m_store.service(), account));
    }
}

TEST_F(KeychainSecretStoreTest, SavingAgainReplacesTheOneItem) {
    const QString account = recoveryAccount();
    ASSERT_TRUE(m_store.save("birinci", account));
    // The values differ in length, longer and then empty, so remains of an earlier value would
    // show.
    ASSERT_TRUE(m_store.save("ikinci ve daha uzun", account));
    EXPECT_EQ(loaded(m_store, account), "ikinci ve daha uzun");
    EXPECT_EQ(kt::itemCount(m_store.service(), account), 1);

    // Saving an empty secret is a replacement, not a deletion: the item count stays at 1.
    ASSERT_TRUE(m_store.save("", account));
    EXPECT_EQ(loaded(m_store, account), "");
    EXPECT_EQ(kt::itemCount(m_store.service(), account), 1);
}

TEST_F(KeychainSecretStoreTest, UnsavedAndDeletedAccountsLoadNothing) {
    const QString account = recoveryAccount();
    EXPECT_FALSE(m_store.load(account).has_value());

    ASSERT_TRUE(m_store.save("geçici", account));
    m_store.deleteItem(account);
    EXPECT_FALSE(m_store.load(account).has_value());
    // A failed load alone could also mean an unreadable item; the keyring's own count shows that
    // it is gone.
    EXPECT_EQ(kt::itemCount(m_store.service(), account), 0);
}

TEST_F(KeychainSecretStoreTest, DeletingAMissingItemChangesNothing) {
    const QString kept = recoveryAccount();
    ASSERT_TRUE(m_store.save("kalıcı", kept));
    m_store.deleteItem(recoveryAccount());
    m_store.deleteItem(recoveryAccount());
    EXPECT_EQ(loaded(m_store, kept), "kalıcı");
}

TEST_F(KeychainSecretStoreTest, ServicesDoNotSeeEachOthersItems) {
    // The same account name is used under both services, so only the service can keep the two
    // items apart.
    const QString account = QStringLiteral("recovery.ortak");
    KeychainSecretStore other(uniqueService());
    ASSERT_TRUE(m_store.save("bizim", account));
    EXPECT_FALSE(other.load(account).has_value());

    ASSERT_TRUE(other.save("onların", account));
    EXPECT_EQ(loaded(m_store, account), "bizim");
    other.deleteItem(account);
    EXPECT_EQ(loaded(m_store, account), "bizim");
    EXPECT_FALSE(other.load(account).has_value());
    m_store.deleteItem(account);
}

TEST_F(KeychainSecretStoreTest, AnotherStoreOfTheSameServiceReadsTheItem) {
    const QString account = recoveryAccount();
    ASSERT_TRUE(m_store.save("kalır", account));
    // A second object with the same service name shares nothing else with the first, so the value
    // has to come from the keyring.
    const KeychainSecretStore later(m_store.service());
    EXPECT_EQ(loaded(later, account), "kalır");
}

TEST_F(KeychainSecretStoreTest, ALockedKeyringAnswersAsAbsentWithoutPrompting) {
    const QString account = recoveryAccount();
    ASSERT_TRUE(m_store.save("kilitli", account));
    const kt::PromptWatch prompts;
    // Without ownership of the prompter name, a count of zero requests would prove nothing.
    ASSERT_TRUE(prompts.isActive());
    ASSERT_TRUE(kt::setDefaultCollectionLocked(true));

    EXPECT_FALSE(m_store.load(account).has_value());
    // Both kinds of save must be refused while locked: over an existing item and for a new
    // account.
    EXPECT_FALSE(m_store.save("yeni", account));
    EXPECT_FALSE(m_store.save("başka", recoveryAccount()));
    m_store.deleteItem(account);
    // deleteItem returns nothing to check, so the keyring is asked; its search finds locked items
    // too.
    EXPECT_EQ(kt::itemCount(m_store.service(), account), 1);
    // A synchronous call on the main thread must never wait on the user.
    EXPECT_EQ(prompts.requests(), 0);

    ASSERT_TRUE(kt::setDefaultCollectionLocked(false));
    // The first value is still there, so neither the refused save nor the delete took effect
    // later.
    EXPECT_EQ(loaded(m_store, account), "kilitli");
}

TEST_F(KeychainSecretStoreTest, ItemsListsTheServiceWithTheKeyringsTimes) {
    KeychainSecretStore other(uniqueService());
    const QString first = recoveryAccount();
    const QString second = recoveryAccount();
    // Both bounds are whole seconds, like the times they are compared with, so a save within the
    // same second passes as equal.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    ASSERT_TRUE(m_store.save("bir", first));
    ASSERT_TRUE(m_store.save("iki", second));
    ASSERT_TRUE(other.save("başka", recoveryAccount()));
    const qint64 after = QDateTime::currentSecsSinceEpoch();

    QStringList accounts;
    for (const auto& item : m_store.items()) {
        accounts.append(item.account);
        EXPECT_GE(item.created.toSecsSinceEpoch(), before);
        EXPECT_LE(item.created.toSecsSinceEpoch(), after);
        EXPECT_GE(item.modified, item.created);
    }
    // The listing promises no order and the account names are random, so both sides are sorted
    // before comparing.
    accounts.sort();
    QStringList expected{first, second};
    expected.sort();
    EXPECT_EQ(accounts, expected);

    // A locked keyring still tells which items exist and how old they are, without a prompt.
    const kt::PromptWatch prompts;
    ASSERT_TRUE(prompts.isActive());
    ASSERT_TRUE(kt::setDefaultCollectionLocked(true));
    const auto lockedItems = m_store.items();
    EXPECT_EQ(lockedItems.size(), 2u);
    for (const auto& item : lockedItems) EXPECT_GE(item.created.toSecsSinceEpoch(), before);
    EXPECT_EQ(prompts.requests(), 0);
    ASSERT_TRUE(kt::setDefaultCollectionLocked(false));

    m_store.deleteItem(first);
    // Must be fatal: front() on an empty list is undefined.
    ASSERT_EQ(m_store.items().size(), 1u);
    EXPECT_EQ(m_store.items().front().account, second);
}

}  // namespace
