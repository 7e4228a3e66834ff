/*
 * Runs DesktopWorkspace against a private session bus, where a mock file manager answers, fails or
 * is not there, and hands it a lambda as the URL opener, which records what it is given. The first
 * test drives reveal() through the three states and checks both ends: the D-Bus call the mock
 * logged and the URLs that reached the opener. The second opens a file directly, with no mock
 * started.
 */
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <QDBusArgument>

#include "Platform/DesktopWorkspace.h"
#include "support/DBusMockSession.h"

using namespace nuvra;

namespace {

const QString kFileManagerService = QStringLiteral("org.freedesktop.FileManager1");
const QString kFileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");

enum class FileManager { answers, fails, absent };

}  // namespace

TEST(DesktopWorkspaceTest, RevealsThroughTheFileManagerElseOpensTheFolder) {
    struct Row {
        FileManager fileManager;
        bool revealed;
    };
    const Row rows[] = {{FileManager::answers, true}, {FileManager::fails, false}, {FileManager::absent, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.fileManager));
        PrivateBus bus;
        ASSERT_TRUE(bus.isRunning());
        std::unique_ptr<DBusMock> mock;
        if (row.fileManager != FileManager::absent) {
            mock = std::make_unique<DBusMock>(bus, kFileManagerService, QStringList{kFileManagerService, kFileManagerPath, kFileManagerService});
            ASSERT_TRUE(mock->isRunning()) << "python3-dbusmock did not start (scripts/setup.sh installs it)";
            // Without a body the mocked ShowItems simply returns; the raise makes the call come
            // back as a D-Bus error, which has to lead to the same fallback as a missing file
            // manager.
            const QString code = row.fileManager == FileManager::answers
                                     ? QString()
                                     : QStringLiteral(
                                           "raise dbus.exceptions.DBusException('busy', "
                                           "name='org.freedesktop.DBus.Error.Failed')");
            ASSERT_EQ(
                mock->control(kFileManagerPath, QStringLiteral("AddMethod"),
                              {QString(), QStringLiteral("ShowItems"), QStringLiteral("ass"), QStringLiteral(""), code})
                    .type(),
                QDBusMessage::ReplyMessage);
        }
        QList<QUrl> opened;
        DesktopWorkspace workspace(bus.connect(QStringLiteral("app")), [&](const QUrl& url) {
            opened.append(url);
            return true;
        });

        const QStringList paths{QStringLiteral("/ev/Belge ler/kasa ç.nv"), QStringLiteral("/ev/b#1.txt")};
        EXPECT_EQ(QCoro::waitFor(workspace.reveal(paths)), row.revealed);

        if (row.fileManager != FileManager::absent) {
            const auto calls = mock->calls(kFileManagerPath, QStringLiteral("ShowItems"));
            ASSERT_EQ(calls.size(), 1);
            // The URLs travel percent-encoded: ç becomes its UTF-8 bytes %C3%A7, and # becomes
            // %23, since a bare # would start a fragment and cut the name to "b".
            EXPECT_EQ(qdbus_cast<QStringList>(calls[0].value(0)),
                      (QStringList{QStringLiteral("file:///ev/Belge%20ler/kasa%20%C3%A7.nv"),
                                   QStringLiteral("file:///ev/b%231.txt")}));
        }
        // The fallback opens one folder only, the parent of the first path: /ev/Belge ler, and not
        // /ev for the second.
        if (row.revealed)
            EXPECT_TRUE(opened.isEmpty());
        else
            EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/ev/Belge ler"))});
    }
}

TEST(DesktopWorkspaceTest, OpensTheFileItselfWithTheDefaultApplication) {
    PrivateBus bus;
    QList<QUrl> opened;
    DesktopWorkspace workspace(bus.connect(QStringLiteral("app")), [&](const QUrl& url) {
        opened.append(url);
        // Returning false shows that the opener's own result is passed on to the caller, not a
        // fixed success.
        return false;
    });
    EXPECT_FALSE(workspace.openWithDefaultApplication(QStringLiteral("/ev/rapor #2.md")));
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/ev/rapor #2.md"))});
    // Without a GUI application the clipboard is out of reach and nothing happens.
    workspace.copyPathToClipboard(QStringLiteral("/ev/rapor #2.md"));
}
