#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "Core/Localization.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Session/SessionController.h"
#include "Views/Browser/FileListView.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/Motion.h"
#include "Views/Kit/PaddedButton.h"
#include "Views/Kit/Pill.h"
#include "Views/Main/ActivityMonitor.h"
#include "Views/Main/GlobalOverlay.h"
#include "Views/Main/MainWindowAssembly.h"
#include "Views/Main/MainWindowFixture.h"
#include "Views/Sidebar/SidebarView.h"
#include "Views/Workspace/ArchiverToolbarContent.h"
#include "Views/Workspace/ArchiverWorkspaceView.h"
#include "Views/Workspace/WorkspaceHeroPanel.h"
#include "Views/support/GoldenImage.h"
#include "Views/support/WindowLook.h"
#include "Wizard/WizardTestSupport.h"
#include "support/OpenVaultControllerTestPeer.h"

namespace nuvra {
namespace {

// Screenshots of the assembled window's states (sidebar, toolbar, workspace), to catch layout regressions.
class MainGoldenFixture : public testing::MainWindowFixture {
protected:
    MainWindow& shownWindow(QSize size = QSize(900, 620)) {
        MainWindow& w = makeWindow();
        store().setValue(QStringLiteral("hasCompletedOnboarding"), true);
        MainWindowAssembly::Seams seams;
        seams.services.fileDialogs = &dialogs;
        seams.wizardPanels = &panels;
        seams.versionText = [] { return QStringLiteral("Sürüm 1.0 (Derleme 1)"); };
        seams.showSettings = [] {};
        // Owned by the window.
        m_parts = new MainWindowAssembly(w, engine(), store(), std::move(seams));
        w.activityMonitor()->remove();
        testing::prepareForScreenshot(w, size);
        return w;
    }
    MainWindowAssembly& parts() { return *m_parts; }

    // A vault open at its top level, set in place with fixed names, sizes and dates so every run draws it alike.
    void showOpenVault(const QString& selectable = QStringLiteral("özet.pdf")) {
        const Date created = Date::fromUnixSeconds(1'797'465'600);  // 16 December 2026
        auto item = [&](const QString& path, bool folder, qint64 size) {
            ArchiveItem i;
            i.id = i.path = path;
            i.name = path;
            i.isDirectory = folder;
            i.size = size;
            i.createdAt = i.modifiedAt = created;
            return i;
        };
        ArchiveMetadata metadata;
        metadata.version = 11;
        metadata.createdAt = created;
        metadata.fileCount = 3;
        metadata.originalTotalSize = 1'572'864;
        metadata.archiveName = QStringLiteral("Aile Belgeleri");
        OpenVaultControllerTestPeer::setActiveArchiveURL(
            engine().openVault(), std::optional<QString>(QStringLiteral("/ev/Aile Belgeleri.nv")));
        OpenVaultControllerTestPeer::setLoadedArchiveName(engine().openVault(), QStringLiteral("Aile Belgeleri"));
        OpenVaultControllerTestPeer::setArchiveMetadata(engine().openVault(), metadata);
        OpenVaultControllerTestPeer::setIsArchiveEncrypted(engine().openVault(), true);
        OpenVaultControllerTestPeer::setFilteredPreviewItems(
            engine().openVault(), {item(QStringLiteral("Belgeler"), true, 0), item(selectable, false, 1'048'576),
                                   item(QStringLiteral("Kapalı hesaplar.txt"), false, 524'288)});
        OpenVaultControllerTestPeer::setIsPreviewMode(engine().openVault(), true);
    }

    wizardtest::ScriptedPanels panels;

private:
    MainWindowAssembly* m_parts = nullptr;
};

TEST_F(MainGoldenFixture, EmptyWindow) { EXPECT_MATCHES_GOLDEN(shownWindow(), "Main/empty_window"); }

// The window in each look: at the suite's 10 pt base and at the 9 pt a plain Linux session gives, in Turkish
// and in English.
class MainLooksGolden : public MainGoldenFixture, public ::testing::WithParamInterface<testing::WindowLook> {
protected:
    QString golden(const char* name) const { return testing::goldenNameFor(name, GetParam()); }

    // At the default size with a vault open and `name` selected, the content within reach as after opening.
    MainWindow& shownWithSelection(const QString& name) {
        MainWindow& w = shownWindow(QSize(960, 640));
        showOpenVault(name);
        engine().openVault().setActiveExtractionFolder(QStringLiteral("/nonexistent/nuvra-extraction"));
        QCoreApplication::processEvents();
        parts().workspace()->browser()->select(name);
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        w.refreshNow();
        QCoreApplication::processEvents();
        return w;
    }

private:
    testing::ScopedWindowLook m_look{GetParam()};
};

// At the default size with a vault open and a file selected: the selection bar with its titled buttons, the
// eye on the row.
TEST_P(MainLooksGolden, VaultOpenWithASelectedRow) {
    MainWindow& w = shownWithSelection(QStringLiteral("özet.pdf"));
    EXPECT_TRUE(testing::matchesGolden(w, golden("Main/vault_open_selected")));
}

// The selected file's name comes before the buttons' titles: they go under the symbols, then give way to the
// symbols alone, before the name is cut, from the narrowest window to the widest.
TEST_P(MainLooksGolden, TheSelectedNameIsCutOnlyOnceTheButtonsShowTheirSymbolsAlone) {
    MainWindow& w = shownWithSelection(QStringLiteral("Fotoğraf.png"));
    auto* name = w.findChild<ElidedLabel*>(QStringLiteral("browser.selectionBar.name"));
    ASSERT_NE(name, nullptr);
    for (int width : {w.minimumWidth(), 840, 900, 960, 1040, 1120, 1200, 1280, 1440}) {
        SCOPED_TRACE(width);
        w.resize(width, 640);
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        if (name->displayedText() == QStringLiteral("Fotoğraf.png")) continue;
        for (auto* button : w.findChildren<PaddedButton*>(QRegularExpression(QStringLiteral("^browser\\.bar\\."))))
            EXPECT_TRUE(button->text().isEmpty()) << button->text().toStdString() << " titled while the name reads "
                                                  << name->displayedText().toStdString();
    }
}

// A vault with a password hint: the hint in the toolbar row and the hero's longer subtitle leave the hero's
// buttons their whole titles and the sidebar its width.
TEST_P(MainLooksGolden, TheHeroKeepsItsButtonsWholeBesideAPasswordHint) {
    MainWindow& w = shownWindow(QSize(960, 640));
    showOpenVault();
    w.refreshNow();
    QCoreApplication::processEvents();
    const int sidebarWidth = parts().sidebar()->width();
    OpenVaultControllerTestPeer::setLoadedSecurityHint(engine().openVault(),
                                                       std::optional<QString>(QStringLiteral("kedimin adı")));
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    w.refreshNow();
    QCoreApplication::processEvents();
    EXPECT_EQ(parts().sidebar()->width(), sidebarWidth) << "the hero pushed the sidebar";
    WorkspaceHeroPanel& hero = *parts().workspace()->hero();
    const QList<QPushButton*> buttons = hero.findChildren<QPushButton*>();
    ASSERT_FALSE(buttons.isEmpty());
    for (const QPushButton* button : buttons) {
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_GE(button->width(), button->sizeHint().width()) << "the title is cut";
        const QRect inHero(button->mapTo(&hero, QPoint(0, 0)), button->size());
        EXPECT_TRUE(hero.rect().adjusted(4, 4, -4, -4).contains(inHero)) << "on the hero's border";
    }
    EXPECT_TRUE(testing::matchesGolden(hero, golden("Main/hero_with_hint")));
}

// WCAG's contrast of two colours: 4.5 to 1 is the least for text of this size.
double contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most pixels of `area` have in the picture: what the text there stands on.
QColor backgroundIn(const QImage& picture, const QRect& area) {
    std::map<QRgb, int> seen;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++seen[picture.pixel(x, y)];
    return QColor(std::max_element(seen.begin(), seen.end(), [](const auto& a, const auto& b) {
                      return a.second < b.second;
                  })->first);
}

// The selection bar's caption over the name and its kind badge read against what they stand on.
TEST_P(MainLooksGolden, TheSelectionBarsSmallTextsReadAgainstTheirBackground) {
    MainWindow& w = shownWithSelection(QStringLiteral("özet.pdf"));
    settleMotion(w);
    const QImage picture = w.grab().toImage();
    // The line over the selected name.
    const ElidedLabel* caption = nullptr;
    for (const ElidedLabel* line : w.findChildren<ElidedLabel*>())
        if (line->text() == localized("Seçili dosya")) caption = line;
    auto* badge = w.findChild<Pill*>(QStringLiteral("browser.badge.kind"));
    ASSERT_TRUE(caption && badge);
    const QLabel* badgeText = nullptr;
    for (const QLabel* label : badge->findChildren<QLabel*>())
        if (label->text() == badge->text()) badgeText = label;
    ASSERT_NE(badgeText, nullptr);
    const struct {
        const char* what;
        const QWidget* text;
        QRect area;
    } cases[] = {{"the caption", caption, QRect(caption->mapTo(&w, QPoint(0, 0)), caption->size())},
                 {"the badge", badgeText, QRect(badge->mapTo(&w, QPoint(0, 0)), badge->size()).adjusted(6, 2, -6, -2)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QColor ink = c.text->palette().color(QPalette::WindowText);
        const QColor background = backgroundIn(picture, c.area);
        EXPECT_GE(contrast(ink, background), 4.5)
            << ink.name().toStdString() << " on " << background.name().toStdString();
    }
}

TEST_P(MainLooksGolden, PasswordPrompt) {
    PasswordPromptSheet prompt;
    prompt.setContent(unlockPromptContent(QStringLiteral("kedimin adı"), QStringLiteral("/anahtar/benim.key")));
    testing::prepareForScreenshot(prompt, prompt.sizeHint());
    EXPECT_TRUE(testing::matchesGolden(prompt, golden("Main/password_prompt")));
}

INSTANTIATE_TEST_SUITE_P(Looks, MainLooksGolden, ::testing::ValuesIn(testing::kWindowLooks),
                         [](const ::testing::TestParamInfo<testing::WindowLook>& info) {
                             return testing::lookName(info.param);
                         });

// The window in the larger looks too: 11 pt is what a desktop with a larger text setting gives.
class MainLargerLooks : public MainLooksGolden {
protected:
    // At the default size with a vault open that has a password hint.
    MainWindow& shownWithAHint() {
        MainWindow& w = shownWindow(QSize(960, 640));
        showOpenVault();
        OpenVaultControllerTestPeer::setLoadedSecurityHint(engine().openVault(),
                                                           std::optional<QString>(QStringLiteral("kedimin adı")));
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        w.refreshNow();
        return w;
    }
};

// A rectangle of `part` in `within`'s coordinates.
QRect rectIn(const QWidget* part, const QWidget* within) { return {part->mapTo(within, QPoint(0, 0)), part->size()}; }

// The selection bar holds its name and badges, one line or two, with room to spare above the divider under it,
// at every width of the window.
TEST_P(MainLargerLooks, TheSelectionBarGrowsWithItsContent) {
    MainWindow& w = shownWithSelection(QStringLiteral("özet.pdf"));
    auto* bar = w.findChild<QWidget*>(QStringLiteral("browser.selectionBar"));
    ASSERT_NE(bar, nullptr);
    // The band the bar is shown in: its scroll area.
    QWidget* band = bar->parentWidget()->parentWidget();
    for (int width : {w.minimumWidth(), 960, 1040, 1120, 1280}) {
        SCOPED_TRACE(width);
        w.resize(width, 640);
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        const QRect inside = band->rect().adjusted(0, 0, 0, -1);
        QList<QWidget*> parts;
        for (Pill* pill : bar->findChildren<Pill*>()) parts.append(pill);
        for (ElidedLabel* line : bar->findChildren<ElidedLabel*>()) parts.append(line);
        ASSERT_GE(parts.size(), 4);
        for (QWidget* part : parts) {
            if (!part->isVisible()) continue;
            EXPECT_TRUE(inside.contains(rectIn(part, band)))
                << part->objectName().toStdString() << " at y " << rectIn(part, band).top() << ".."
                << rectIn(part, band).bottom() << " in a band " << band->height() << " px high";
        }
        const QList<Pill*> pills = bar->findChildren<Pill*>();
        for (Pill* a : pills)
            for (Pill* b : pills)
                if (a != b && a->isVisible() && b->isVisible())
                    EXPECT_FALSE(rectIn(a, band).adjusted(0, 0, 0, 1).intersects(rectIn(b, band)))
                        << a->text().toStdString() << " touches " << b->text().toStdString();
    }
}

// At the least window size with a password hint shown, locking stays in sight: the items before it give way.
TEST_P(MainLargerLooks, LockingNeverGoesIntoTheToolbarsOverflow) {
    MainWindow& w = shownWithAHint();
    QToolBar* toolbar = parts().workspace()->toolbar();
    QAction* lock = toolbar->findChild<QAction*>(QStringLiteral("main.toolbar.Kilitle & Kapat"));
    ASSERT_NE(lock, nullptr);
    for (int width : {w.minimumWidth(), 960, 1280, w.minimumWidth()}) {
        SCOPED_TRACE(width);
        w.resize(width, w.minimumHeight());
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        QWidget* button = toolbar->widgetForAction(lock);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible()) << "the lock went into the overflow";
        EXPECT_TRUE(toolbar->rect().contains(rectIn(button, toolbar)));
        EXPECT_EQ(static_cast<QToolButton*>(button)->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        // Every other item is in sight too, with its title or its symbol alone.
        for (QAction* action : toolbar->actions())
            if (QWidget* item = toolbar->widgetForAction(action); item && !action->isSeparator())
                EXPECT_TRUE(item->isVisible()) << action->objectName().toStdString();
    }
    // Wide again, every item shows its title.
    w.resize(1440, 640);
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    for (QToolButton* item : toolbar->findChildren<QToolButton*>())
        if (item->defaultAction() && !item->defaultAction()->text().isEmpty())
            EXPECT_EQ(item->toolButtonStyle(), Qt::ToolButtonTextUnderIcon) << item->text().toStdString();
}

// The ink farthest from what `area` of the picture stands on: the middle of a stroke.
QColor farthestInk(const QImage& picture, const QRect& area) {
    const QColor background = backgroundIn(picture, area);
    QColor ink = background;
    int farthest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c(picture.pixel(x, y));
            const int distance = std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                                 std::abs(c.blue() - background.blue());
            if (distance > farthest) {
                farthest = distance;
                ink = c;
            }
        }
    return ink;
}

// The toolbar's hint reads in orange, its text as well as its bulb; so does "Kilitle & Kapat", its title as
// well as its symbol.
TEST_P(MainLargerLooks, TheToolbarsHintAndLockTitlesAreOrange) {
    MainWindow& w = shownWithAHint();
    QCoreApplication::processEvents();
    auto* hint = w.findChild<QWidget*>(QStringLiteral("main.hint"));
    ASSERT_NE(hint, nullptr);
    auto* toolbar = w.findChild<QToolBar*>(QStringLiteral("main.toolbar"));
    ASSERT_NE(toolbar, nullptr);
    QWidget* lock = toolbar->widgetForAction(toolbar->actions().last());
    ASSERT_NE(lock, nullptr);
    ASSERT_EQ(static_cast<QToolButton*>(lock)->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    settleMotion(w);
    const QImage picture = w.grab().toImage();
    // The lock's title stands under its symbol.
    const QRect lockArea = rectIn(lock, &w);
    const struct {
        const char* what;
        QRect area;
    } cases[] = {{"the hint", rectIn(hint, &w)},
                 {"the lock's title", lockArea.adjusted(0, toolbar->iconSize().height() + 4, 0, 0)}};
    const QColor orange = kitColor(ColorRole::orange);
    for (const auto& c : cases) {
        const QColor ink = farthestInk(picture, c.area);
        EXPECT_NEAR(ink.hsvHue(), orange.hsvHue(), 12) << c.what << ": " << ink.name().toStdString();
        EXPECT_GT(ink.hsvSaturation(), 120) << c.what << ": " << ink.name().toStdString();
    }
}

constexpr testing::WindowLook kLargerLooks[] = {{9, false}, {10, false}, {11, false}, {11, true}};

INSTANTIATE_TEST_SUITE_P(Looks, MainLargerLooks, ::testing::ValuesIn(kLargerLooks),
                         [](const ::testing::TestParamInfo<testing::WindowLook>& info) {
                             return testing::lookName(info.param);
                         });

TEST_F(MainGoldenFixture, LockCover) {
    MainWindow& w = shownWindow();
    showOpenVault();
    engine().session().lockByInactivity();
    w.refreshNow();
    QCoreApplication::processEvents();
    EXPECT_MATCHES_GOLDEN(w, "Main/lock_cover");
}

TEST_F(MainGoldenFixture, ProgressCover) {
    MainWindow& w = shownWindow();
    showOpenVault();
    engine().operations().beginProcessing(QStringLiteral("Kasa açılıyor..."), QStringLiteral("İçerik doğrulanıyor"),
                                          0.42, ForegroundOperationKind::opening);
    w.refreshNow();
    QCoreApplication::processEvents();
    EXPECT_MATCHES_GOLDEN(w, "Main/progress_cover");
}

TEST_F(MainGoldenFixture, HealthCheckProgressCover) {
    MainWindow& w = shownWindow();
    w.resize(900, 760);
    engine().operations().beginProcessing(QStringLiteral("Sağlık kontrolü yapılıyor..."),
                                          QStringLiteral("Kasa bütünlüğü doğrulanıyor"), 0.5,
                                          ForegroundOperationKind::healthCheck);
    w.refreshNow();
    QCoreApplication::processEvents();
    EXPECT_MATCHES_GOLDEN(w, "Main/health_progress_cover");
}

}  // namespace
}  // namespace nuvra
