// A saved report is shown in the file manager: the engine's reveal reaches org.freedesktop.FileManager1
// on a private bus with the written file's URI.

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "Core/SettingsStore.h"
#include "support/DBusMockSession.h"
#include "Engine/ArchiveEngine.h"
#include "Platform/DesktopWorkspace.h"
#include "Engine/Health/HealthController.h"

using namespace nuvra;

TEST(ReportRevealTest, ASavedReportIsShownInTheFileManager) {
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    const QString path = QStringLiteral("/org/freedesktop/FileManager1");
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    DBusMock mock(bus, service, QStringList{service, path, service});
    ASSERT_TRUE(mock.isRunning()) << "python3-dbusmock did not start (scripts/setup.sh installs it)";
    // "ass" is the method's input: an array of URIs and a startup id. It has to exist before the
    // engine calls it, or the bus call would fail.
    ASSERT_EQ(mock.control(path, QStringLiteral("AddMethod"),
                           {QString(), QStringLiteral("ShowItems"), QStringLiteral("ass"), QString(), QString()})
                  .type(),
              QDBusMessage::ReplyMessage);
    // This callback opens nothing and returns false for every URL.
    DesktopWorkspace workspace(bus.connect(QStringLiteral("app")), [](const QUrl&) { return false; });

    QTemporaryDir folder;
    // Set before the engine is built, so lookups through this variable land in the temporary
    // folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder.filePath("data")));
    SettingsStore store(folder.filePath("settings.json"));
    ArchiveEngine engine(store, false);
    // The engine gets a plain pointer; workspace is declared earlier and so is destroyed after it.
    engine.workspace().use(&workspace);

    // Spaces, non-ASCII letters and "#" all need escaping in a URI: "#1" has to arrive as "%231",
    // or it would start a fragment.
    const QString destination = folder.filePath("Karşılaştırma Raporu #1.md");
    engine.health().retryReportExport(QStringLiteral("# rapor"), destination, HealthController::ReportKind::comparison);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mock.calls(path, QStringLiteral("ShowItems")).isEmpty(); }, 60'000));
    const auto calls = mock.calls(path, QStringLiteral("ShowItems"));
    // Exactly one call, so a report is not revealed twice.
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(qdbus_cast<QStringList>(calls[0].value(0)),
              QStringList{QUrl::fromLocalFile(destination).toString(QUrl::FullyEncoded)});
    EXPECT_TRUE(QFileInfo::exists(destination));
}
