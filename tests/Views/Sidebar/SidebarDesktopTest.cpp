#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>

#include "Engine/Creation/CreationController.h"
#include "Engine/Desktop/DesktopFolderController.h"
#include "Engine/Session/SessionController.h"
#include "Platform/SecurityScopedBookmark.h"
#include "Sidebar/SidebarFixture.h"
#include "support/ReadyTask.h"

namespace nuvra {
namespace {

// A home folder of the test's own with a Desktop in it.
class SidebarDesktopTest : public testing::SidebarFixture {
protected:
    void SetUp() override {
        testing::SidebarFixture::SetUp();
        m_savedHome = qgetenv("HOME");
        m_savedConfig = qgetenv("XDG_CONFIG_HOME");
        m_home = QDir(folder()).filePath("home");
        m_desktop = m_home + "/Desktop";
        ASSERT_TRUE(QDir().mkpath(m_desktop));
        qputenv("HOME", QFile::encodeName(m_home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home + "/.config"));
    }
    void TearDown() override {
        testing::SidebarFixture::TearDown();
        qputenv("HOME", m_savedHome);
        if (m_savedConfig.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_savedConfig);
    }
    void touch(const QString& name) {
        QFile file(m_desktop + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    void grant() { store().setValue("desktopDirectoryBookmark", *SecurityScopedBookmark::create(m_desktop)); }
    QStringList listedNames() const {
        QStringList names;
        for (QPushButton* name : m_sidebar->findChildren<QPushButton*>("sidebar.desktop.name"))
            if (name->isVisible()) names << name->text();
        return names;
    }
    QWidget* rowOf(const QString& name) const {
        for (QWidget* row : m_sidebar->findChildren<QWidget*>("sidebar.desktop.row"))
            if (row->property("location").toString() == m_desktop + "/" + name) return row;
        return nullptr;
    }

    QByteArray m_savedHome;
    QByteArray m_savedConfig;
    QString m_home;
    QString m_desktop;
};

TEST_F(SidebarDesktopTest, ListsTheFirstTwelveAndFollowsTheFolderWithARealWatch) {
    for (int i = 0; i < 13; ++i) touch(QStringLiteral("not %1.txt").arg(i, 2, 10, QLatin1Char('0')));
    touch(".gizli");
    grant();
    store().setValue("showDesktopFiles", true);
    ArchiveEngine& engine = makeEngine();
    showSidebar(engine);  // coming on screen lists the Desktop and starts watching it
    ASSERT_TRUE(sectionShown("desktop"));
    QStringList expected;
    for (int i = 0; i < 12; ++i) expected << QStringLiteral("not %1.txt").arg(i, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(listedNames(), expected);
    EXPECT_EQ(find("sidebar.desktop.action")->text(), "Yenile");

    // A new file sorted first shows without any refresh asked for.
    touch("aaa yeni.txt");
    ASSERT_TRUE(QTest::qWaitFor([&] { return listedNames().value(0) == "aaa yeni.txt"; }, 60'000));
    EXPECT_EQ(listedNames().size(), 12);

    // A name click hands the item to the main window; "+" stages it once.
    QTest::mouseClick(rowOf("aaa yeni.txt")->findChild<QPushButton*>("sidebar.desktop.name"), Qt::LeftButton);
    EXPECT_EQ(engine.session().pendingOpenURL(), m_desktop + "/aaa yeni.txt");
    QAbstractButton* add = rowOf("not 00.txt")->findChild<QAbstractButton*>("sidebar.desktop.add");
    EXPECT_EQ(add->toolTip(), "Hazırlık havuzuna ekle");
    QTest::mouseClick(add, Qt::LeftButton);
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(engine.creation().stagingURLs(), QStringList{m_desktop + "/not 00.txt"});

    // Switching the option off hides the section and stops the engine's access at once.
    store().setValue("showDesktopFiles", false);
    settleSidebar();
    EXPECT_FALSE(sectionShown("desktop"));
    EXPECT_TRUE(engine.desktopFolder().desktopFiles().isEmpty());
    EXPECT_FALSE(engine.desktopFolder().isWatchingDesktop());
}

// A name is text, never markup: an "&" in it is shown and makes no keyboard shortcut.
TEST_F(SidebarDesktopTest, ANameWithAnAmpersandIsShownWholeAndMakesNoShortcut) {
    touch("Rapor&Kasa.txt");
    grant();
    store().setValue("showDesktopFiles", true);
    ArchiveEngine& engine = makeEngine();
    showSidebar(engine);
    QWidget* row = rowOf("Rapor&Kasa.txt");
    ASSERT_NE(row, nullptr);
    auto* name = row->findChild<QPushButton*>("sidebar.desktop.name");
    ASSERT_NE(name, nullptr);
    // What Qt shows and reads out: the mnemonic marks taken away.
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(name);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(QAccessible::Name), "Rapor&Kasa.txt");
    EXPECT_TRUE(QKeySequence::mnemonic(name->text()).isEmpty()) << name->text().toStdString();

    QApplication::setActiveWindow(m_sidebar.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_sidebar.get()));
    QTest::keyClick(m_sidebar.get(), Qt::Key_K, Qt::AltModifier);
    EXPECT_FALSE(name->isDown());  // a mnemonic presses its button at once and clicks it a moment later
    QTest::qWait(300);
    EXPECT_FALSE(engine.session().pendingOpenURL().has_value())
        << engine.session().pendingOpenURL().value_or(QString()).toStdString();
    // The name itself still opens it.
    QTest::mouseClick(name, Qt::LeftButton);
    EXPECT_EQ(engine.session().pendingOpenURL(), m_desktop + "/Rapor&Kasa.txt");
}

TEST_F(SidebarDesktopTest, AccessAndEmptyStates) {
    store().setValue("showDesktopFiles", true);
    ArchiveEngine& engine = makeEngine();
    showSidebar(engine);
    // No grant yet: the engine's message and the request buttons.
    ASSERT_TRUE(find<QLabel>("sidebar.desktop.message")->isVisible());
    EXPECT_EQ(find<QLabel>("sidebar.desktop.message")->text(),
              "Masaüstü dosyalarını göstermek için bir kez erişim vermeniz gerekiyor.");
    EXPECT_TRUE(find("sidebar.desktop.grant")->isVisible());
    EXPECT_EQ(find("sidebar.desktop.action")->text(), "Erişimi Yeniden Dene");

    // Granting through the engine's folder request, then an empty Desktop.
    engine.desktopFolder().setDesktopFolderPicker([this](const QString&, const QString&, const QString&) {
        return testing::readyTask(std::optional<QString>(m_desktop));
    });
    QTest::mouseClick(find("sidebar.desktop.action"), Qt::LeftButton);
    settleSidebar();
    EXPECT_FALSE(find<QLabel>("sidebar.desktop.message")->isVisible());
    EXPECT_TRUE(find<QLabel>("sidebar.desktop.empty")->isVisible());
    EXPECT_EQ(find("sidebar.desktop.action")->text(), "Yenile");
}

}  // namespace
}  // namespace nuvra
