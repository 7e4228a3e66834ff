// The crumbs of the assembled window at its default size, in either language: deeper in a folder the folders
// next to the root give way to one "…" while the current folder keeps its whole name, and going deeper
// moves nothing else in the window.

#include <QLineEdit>
#include <QToolButton>
#include <optional>

#include "Engine/OpenVault/OpenVaultController.h"
#include "Views/Browser/BrowserHeader.h"
#include "Views/Browser/FileListView.h"
#include "Views/Main/ActivityMonitor.h"
#include "Views/Main/MainWindowAssembly.h"
#include "Views/Main/MainWindowFixture.h"
#include "Views/Sidebar/SidebarView.h"
#include "Views/Workspace/ArchiverWorkspaceView.h"
#include "support/EnglishStringTable.h"
#include "support/OpenVaultControllerTestPeer.h"
#include "support/QtPrinters.h"

namespace nuvra {
namespace {

class MainWindowCrumbsTest : public testing::MainWindowFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        if (GetParam()) m_english.emplace();
    }

    // The window at its default size with a vault open at its top level.
    MainWindowAssembly& shownWithOpenVault() {
        MainWindow& w = makeWindow();
        store().setValue(QStringLiteral("hasCompletedOnboarding"), true);
        MainWindowAssembly::Seams seams;
        seams.services.fileDialogs = &dialogs;
        seams.versionText = [] { return QStringLiteral("Sürüm 1.0 (Derleme 1)"); };
        seams.showSettings = [] {};
        auto* parts = new MainWindowAssembly(w, engine(), store(), std::move(seams));  // owned by the window
        w.activityMonitor()->remove();
        OpenVaultControllerTestPeer::setActiveArchiveURL(engine().openVault(),
                                                         std::optional<QString>(QStringLiteral("/ev/kasa.nv")));
        OpenVaultControllerTestPeer::setIsPreviewMode(engine().openVault(), true);
        w.show();
        settle();
        return *parts;
    }

    static void settle() {
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }

private:
    std::optional<EnglishStringTable> m_english;
};

TEST_P(MainWindowCrumbsTest, DeepInAFolderTheCurrentFolderKeepsItsNameAndTheSidebarItsWidth) {
    MainWindowAssembly& parts = shownWithOpenVault();
    const QSize size = window->size();
    const int sidebarWidth = parts.sidebar()->width();
    BrowserHeader& header = *parts.workspace()->browser()->header();
    auto* trail = header.findChild<QWidget*>(QStringLiteral("browser.crumbs"));
    auto* ellipsis = header.findChild<QToolButton*>(QStringLiteral("browser.crumb.ellipsis"));
    auto* search = header.findChild<QLineEdit*>(QStringLiteral("browser.search"));
    ASSERT_TRUE(trail && ellipsis && search);

    const struct {
        const char* folder;
        const char* dropped;  // the folders the "…" stands for, none: every folder shows
    } cases[] = {{"src", nullptr}, {"src/Belgeler", nullptr}, {"src/Belgeler/Raporlar", "src › Belgeler"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = QString::fromUtf8(c.folder);
        OpenVaultControllerTestPeer::setCurrentFolderPath(engine().openVault(), std::optional<QString>(folder));
        settle();
        EXPECT_EQ(window->size(), size);
        EXPECT_EQ(parts.sidebar()->width(), sidebarWidth) << "the crumbs pushed the sidebar";
        QToolButton* current = header.crumbButtons().last();
        EXPECT_EQ(current->text(), folder.section(QLatin1Char('/'), -1));
        EXPECT_TRUE(trail->rect().contains(QRect(current->mapTo(trail, QPoint(0, 0)), current->size())));
        EXPECT_LT(trail->mapTo(&header, QPoint(trail->width() - 1, 0)).x(), search->mapTo(&header, QPoint(0, 0)).x());
        if (c.dropped) {
            EXPECT_TRUE(ellipsis->isVisible());
            EXPECT_EQ(ellipsis->toolTip(), QString::fromUtf8(c.dropped));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, MainWindowCrumbsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "English" : "Turkish");
                         });

}  // namespace
}  // namespace nuvra
