// The crumbs of the assembled window at its default size, in either language: deeper in a folder the folders
// next to the root give way to one "…" while the current folder keeps its whole name, and going deeper
// moves nothing else in the window; the search field keeps its room.

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <optional>

#include "Core/Localization.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/OpenVault/SearchController.h"
#include "Models/SettingsEnums.h"
#include "Views/Browser/BrowserHeader.h"
#include "Views/Browser/FileListView.h"
#include "Views/Main/ActivityMonitor.h"
#include "Views/Main/MainWindowAssembly.h"
#include "Views/Main/MainWindowFixture.h"
#include "Views/Sidebar/SidebarView.h"
#include "Views/Workspace/ArchiverWorkspaceView.h"
#include "Views/support/ShownText.h"
#include "Views/support/WindowLook.h"
#include "support/EnglishStringTable.h"
#include "support/OpenVaultControllerTestPeer.h"
#include "support/QtPrinters.h"

namespace nuvra {
namespace {

// Runs every layout test twice, once per bool parameter, with true putting the English string
// table in place before any window exists. Each test calls shownWithOpenVault(), which builds the
// window with its assembly and sets the open-vault state directly, then finds the header's parts
// by object name. The tests change the folder, the scope or the window's width, call settle() so
// that queued updates and layout run, and compare positions mapped into one widget's coordinates.
// References taken from the assembly last only until the next window replaces this one.
class MainWindowCrumbsTest : public testing::MainWindowFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        if (GetParam()) m_english.emplace();
    }

    // The window at its default size with a vault open at its top level.
    MainWindowAssembly& shownWithOpenVault() {
        // The fixture holds one window, so a second call in the same test destroys the earlier one
        // along with its assembly.
        MainWindow& w = makeWindow();
        store().setValue(QStringLiteral("hasCompletedOnboarding"), true);
        MainWindowAssembly::Seams seams;
        // The scripted dialogs have no answers queued here, so a panel that is asked for counts as
        // cancelled instead of waiting for a person.
        seams.services.fileDialogs = &dialogs;
        seams.versionText = [] { return QStringLiteral("Sürüm 1.0 (Derleme 1)"); };
        seams.showSettings = [] {};
        auto* parts = new MainWindowAssembly(w, engine(), store(), std::move(seams));  // owned by the window
        w.activityMonitor()->remove();
        // The state is written straight into the controller and no open is run, so the path is
        // only a value and needs no file behind it.
        OpenVaultControllerTestPeer::setActiveArchiveURL(engine().openVault(),
                                                         std::optional<QString>(QStringLiteral("/ev/kasa.nv")));
        OpenVaultControllerTestPeer::setIsPreviewMode(engine().openVault(), true);
        w.show();
        settle();
        return *parts;
    }

    static void settle() {
        // Handling one round of events can post another, such as a layout request after a text
        // change, hence several passes. Nothing here waits for time to pass.
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }

private:
    // TearDown destroys the window before this member goes, so the table outlives the widgets that
    // show its strings.
    std::optional<EnglishStringTable> m_english;
};

TEST_P(MainWindowCrumbsTest, DeepInAFolderTheCurrentFolderKeepsItsNameAndTheSidebarItsWidth) {
    MainWindowAssembly& parts = shownWithOpenVault();
    // Both sizes are taken at the top level, and every case is held against them, so a small push
    // that grows from folder to folder shows too.
    const QSize size = window->size();
    const int sidebarWidth = parts.sidebar()->width();
    BrowserHeader& header = *parts.workspace()->browser()->header();
    auto* trail = header.findChild<QWidget*>(QStringLiteral("browser.crumbs"));
    auto* ellipsis = header.findChild<QToolButton*>(QStringLiteral("browser.crumb.ellipsis"));
    auto* search = header.findChild<QLineEdit*>(QStringLiteral("browser.search"));
    ASSERT_TRUE(trail && ellipsis && search);

    // For "src/Belgeler/Raporlar" the last part stays as the current crumb, and the two before it
    // form the tooltip "src › Belgeler". The root is not part of that text.
    const struct {
        const char* folder;
        const char* dropped;  // the folders the "…" stands for, none: every folder shows
    } cases[] = {{"src", nullptr},
                 {"src/Belgeler", nullptr},
                 {"src/Belgeler/Raporlar", "src › Belgeler"},
                 {"Arşiv/2026/Belgeler/Raporlar/Aralık/Özetler", "Arşiv › 2026 › Belgeler › Raporlar › Aralık"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = QString::fromUtf8(c.folder);
        OpenVaultControllerTestPeer::setCurrentFolderPath(engine().openVault(), std::optional<QString>(folder));
        settle();
        EXPECT_EQ(window->size(), size);
        EXPECT_EQ(parts.sidebar()->width(), sidebarWidth) << "the crumbs pushed the sidebar";
        QToolButton* current = header.crumbButtons().last();
        // Section -1 is the part after the last slash, or the whole path without one:
        // "src/Belgeler" gives "Belgeler", "src" gives "src". Exact equality also rejects a
        // shortened name.
        EXPECT_EQ(current->text(), folder.section(QLatin1Char('/'), -1));
        EXPECT_TRUE(trail->rect().contains(QRect(current->mapTo(trail, QPoint(0, 0)), current->size())));
        // The trail's last pixel column is at width - 1, and it must lie strictly left of the
        // search field's first one.
        EXPECT_LT(trail->mapTo(&header, QPoint(trail->width() - 1, 0)).x(), search->mapTo(&header, QPoint(0, 0)).x());
        // The search field keeps its width however deep the folder: the crumbs give way first.
        EXPECT_GE(search->width(), 120);
        EXPECT_TRUE(header.rect().contains(QRect(search->mapTo(&header, QPoint(0, 0)), search->size())));
        if (c.dropped) {
            EXPECT_TRUE(ellipsis->isVisible());
            EXPECT_EQ(testing::asQtShowsToolTip(ellipsis->toolTip()).shown, QString::fromUtf8(c.dropped));
        }
    }
}

// The scope picker shows the engine's scope by its name and sets another through the engine.
TEST_P(MainWindowCrumbsTest, TheScopePickerShowsTheScopeInUseAndPicksAnotherThroughTheEngine) {
    MainWindowAssembly& parts = shownWithOpenVault();
    SearchController& search = engine().openVault().search();
    BrowserHeader& header = *parts.workspace()->browser()->header();
    auto* scope = header.findChild<QToolButton*>(QStringLiteral("browser.scope"));
    ASSERT_TRUE(scope && scope->menu());
    ASSERT_TRUE(scope->isVisible());
    // The expected text comes from displayName() as well, so the same check holds in both
    // languages.
    EXPECT_EQ(scope->text(), displayName(search.previewSearchScope()));

    QAction* content = nullptr;
    for (QAction* option : scope->menu()->actions())
        if (option->text() == displayName(PreviewSearchScope::content)) content = option;
    ASSERT_NE(content, nullptr);
    // Triggering the action stands in for the click without popping up the menu, which would wait
    // for input.
    content->trigger();
    settle();
    EXPECT_EQ(search.previewSearchScope(), PreviewSearchScope::content);
    EXPECT_EQ(scope->text(), displayName(PreviewSearchScope::content));
    EXPECT_TRUE(content->isChecked());

    // Now the other direction: the engine changes by itself, and the picker's text and check mark
    // must follow.
    search.setPreviewSearchScope(PreviewSearchScope::everything);
    settle();
    EXPECT_EQ(scope->text(), displayName(PreviewSearchScope::everything));
    EXPECT_FALSE(content->isChecked());
    EXPECT_TRUE(header.rect().contains(QRect(scope->mapTo(&header, QPoint(0, 0)), scope->size())));
}

// The pickers show their titles ("Arama" before the scope, each layout's name beside its symbol) where the
// row has room for them after the crumbs, and their symbols alone where it has not; either way the row's
// parts stay inside it and apart.
TEST_P(MainWindowCrumbsTest, TheHeaderPickersShowTheirTitlesWhereTheyFit) {
    MainWindowAssembly& parts = shownWithOpenVault();
    BrowserHeader& header = *parts.workspace()->browser()->header();
    auto* scopeTitle = header.findChild<QWidget*>(QStringLiteral("browser.scope.title"));
    auto* search = header.findChild<QLineEdit*>(QStringLiteral("browser.search"));
    auto* scope = header.findChild<QToolButton*>(QStringLiteral("browser.scope"));
    const QList<QToolButton*> modes = {header.findChild<QToolButton*>(QStringLiteral("browser.mode.list")),
                                       header.findChild<QToolButton*>(QStringLiteral("browser.mode.grid"))};
    ASSERT_TRUE(scopeTitle && search && scope && modes[0] && modes[1]);
    // All three parts must agree. A mixed state counts as untitled, and the check for a hidden
    // scope title then catches a title left showing alone.
    const auto titled = [&] {
        return scopeTitle->isVisible() && modes[0]->toolButtonStyle() == Qt::ToolButtonTextBesideIcon &&
               modes[1]->toolButtonStyle() == Qt::ToolButtonTextBesideIcon;
    };
    // At the minimum width the titles must be gone even at the root, where the crumbs need the
    // least room.
    const struct {
        int width;
        const char* folder;
        bool titles;
    } cases[] = {{1440, nullptr, true},
                 {1280, "src/Belgeler", true},
                 {window->minimumWidth(), nullptr, false},
                 {window->minimumWidth(), "Arşiv/2026/Belgeler/Raporlar/Aralık/Özetler", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " " << (c.folder ? c.folder : "root"));
        // The cases share one window, so the top level has to be set explicitly, or the third case
        // would still be in "src/Belgeler".
        OpenVaultControllerTestPeer::setCurrentFolderPath(
            engine().openVault(), c.folder ? std::optional<QString>(QString::fromUtf8(c.folder)) : std::nullopt);
        window->resize(c.width, 640);
        settle();
        EXPECT_EQ(titled(), c.titles);
        if (titled()) {
            EXPECT_EQ(scopeTitle->property("text").toString(), localized("Arama"));
            EXPECT_EQ(modes[0]->text(), localized("Liste"));
            EXPECT_EQ(modes[1]->text(), localized("Izgara"));
        } else {
            EXPECT_FALSE(scopeTitle->isVisible());
        }
        EXPECT_GE(search->width(), 120);
        // Listed from left to right, because the loop compares each part with the one before it.
        QList<QWidget*> row = {search, scope, modes[0], modes[1]};
        // A hidden title takes no room in the row, so it joins only when visible, between the
        // search field and the scope button.
        if (scopeTitle->isVisible()) row.insert(1, scopeTitle);
        // A default QRect has its right edge at -1, so a first part starting at 0 passes the
        // overlap check.
        QRect before;
        for (QWidget* part : row) {
            const QRect at(part->mapTo(&header, QPoint(0, 0)), part->size());
            EXPECT_TRUE(header.rect().contains(at)) << part->objectName().toStdString();
            // QRect::right() is left + width - 1: a part at 100 that is 50 wide ends at 149, and
            // the next may start at 150.
            EXPECT_GT(at.left(), before.right()) << part->objectName().toStdString() << " overlaps the part before it";
            // The search field is the part that may shrink below its size hint; its floor is the
            // 120 checked above.
            if (part != search)
                EXPECT_GE(part->width(), part->sizeHint().width())
                    << part->objectName().toStdString() << " is squeezed";
            before = at;
        }
    }
}

// Whatever the width and the font's size, a picker shows its whole title or its symbol alone: the row's
// items get their widths from the layout, which may give a title less than it asks for.
TEST_P(MainWindowCrumbsTest, NoHeaderPickerShowsACutTitle) {
    for (const int points : {9, 10, 11}) {
        // Set before the window is made, so that its widgets are built under this look, which
        // lasts for one pass of the loop.
        testing::ScopedWindowLook look({points, false});
        MainWindowAssembly& parts = shownWithOpenVault();
        // Each pass has a new window, so the header and its children must be looked up again;
        // pointers from the previous pass are dangling.
        BrowserHeader& header = *parts.workspace()->browser()->header();
        auto* scopeTitle = header.findChild<QWidget*>(QStringLiteral("browser.scope.title"));
        const QList<QToolButton*> modes = {header.findChild<QToolButton*>(QStringLiteral("browser.mode.list")),
                                           header.findChild<QToolButton*>(QStringLiteral("browser.mode.grid"))};
        ASSERT_TRUE(scopeTitle && modes[0] && modes[1]);
        bool titledSomewhere = false;
        // Small steps cross the widths where titles come and go. The sweep ends at the last step
        // within 1400: from a minimum of 1000 that would be 1396.
        for (int width = window->minimumWidth(); width <= 1400; width += 12) {
            SCOPED_TRACE(::testing::Message() << points << " pt, " << width << " px");
            window->resize(width, 640);
            settle();
            if (scopeTitle->isVisible())
                EXPECT_GE(scopeTitle->width(), scopeTitle->sizeHint().width()) << "\"Arama\" is cut";
            for (QToolButton* mode : modes) {
                // A button without text shows its symbol alone and has no title to cut.
                if (mode->text().isEmpty()) continue;
                titledSomewhere = true;
                // The size hint follows the button's present text, font and style, so a width at
                // or above it leaves room for the whole title.
                EXPECT_GE(mode->width(), mode->sizeHint().width()) << mode->text().toStdString() << " is cut";
            }
        }
        // Without this, a header that never showed a title would skip the mode checks at every
        // width and still pass.
        EXPECT_TRUE(titledSomewhere) << points << " pt: the titles never show";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, MainWindowCrumbsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // The name becomes the test's suffix, as in
                             // "NoHeaderPickerShowsACutTitle/Turkish"; GoogleTest needs it to be
                             // unique, with only letters, digits and underscores.
                             return std::string(info.param ? "English" : "Turkish");
                         });

}  // namespace
}  // namespace nuvra
