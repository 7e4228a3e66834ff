/*
 * Drives the hero panel, the health panel, the toolbar, the status bar and the summary card as
 * real widgets over a test engine, and checks what they show, which signals they send and what
 * they change in the engine. State goes in through the controllers or, where no real vault exists,
 * through their test peers. A change reaches the widgets only when events run, so the tests
 * change, call settle() and then look. Parts are found by object name; those that a refresh may
 * rebuild are looked up again or held in a QPointer.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUuid>

#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/Session/SessionController.h"
#include "FileService/FileService.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/Kit/FileDialogs.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/Pill.h"
#include "Views/Kit/ShrinkingLabel.h"
#include "Views/Kit/SymbolLabel.h"
#include "Views/Kit/SymbolMap.h"
#include "Views/Kit/SymbolTile.h"
#include "Views/Workspace/ArchiverToolbarContent.h"
#include "Views/Workspace/OperationSummaryCard.h"
#include "Views/Workspace/VaultHealthStatusPanel.h"
#include "Views/Workspace/WorkspaceHeroPanel.h"
#include "Views/support/GoldenImage.h"
#include "support/CreationControllerTestPeer.h"
#include "support/EngineWidgetFixture.h"
#include "support/HealthControllerTestPeer.h"
#include "support/OpenVaultControllerTestPeer.h"
#include "support/ReadyTask.h"
#include "support/TestFiles.h"

namespace nuvra {
namespace {

// Answers each dialog at once with a finished task, so no window opens and no test waits for a
// user. openFiles returns whatever the test has put in files, which can be changed between two
// calls; the other three answer with an empty optional, as if nothing had been chosen.
class WorkspaceFakeDialogs : public FileDialogs {
public:
    QStringList files;
    QCoro::Task<std::optional<QString>> openFile(QWidget*, const QString&, const QString&) override {
        return testing::readyTask(std::optional<QString>());
    }
    QCoro::Task<QStringList> openFiles(QWidget*, const QString&, const QString&) override {
        return testing::readyTask(files);
    }
    QCoro::Task<std::optional<QString>> chooseFolder(QWidget*, const QString&) override {
        return testing::readyTask(std::optional<QString>());
    }
    QCoro::Task<std::optional<QString>> saveFile(QWidget*, const QString&, const QString&, const QString&) override {
        return testing::readyTask(std::optional<QString>());
    }
};

class WorkspaceWidgetTest : public testsupport::EngineWidgetFixture<> {
protected:
    // The file really exists, in the fixture's folder, and is exactly bytes long, since the staged
    // sizes are summed from it. The call inside needs its testsupport:: prefix, because this
    // method's own name hides the free function.
    QString writeFile(const QString& name, int bytes) {
        const QString path = folder.filePath(name);
        testsupport::writeFile(path, QByteArray(bytes, 'x'));
        return path;
    }
    // Makes the engine look as if a vault were open, by setting the controllers' fields directly;
    // no archive stands at the path. Calling it again replaces the report, which is how the tests
    // move from one status to the next. No metadata is set, so an item that needs it stays
    // disabled.
    void openFakeVault(VaultVerificationStatus status) {
        OpenVaultControllerTestPeer::setIsPreviewMode(engine->openVault(), true);
        OpenVaultControllerTestPeer::setActiveArchiveURL(engine->openVault(),
                                                         std::optional<QString>(QStringLiteral("/v/Kasa.nv")));
        OpenVaultControllerTestPeer::setLoadedArchiveName(engine->openVault(), QStringLiteral("Kasa.nv"));
        VaultHealthReport report;
        report.archivePath = QStringLiteral("/v/Kasa.nv");
        report.verificationStatus = status;
        report.fileCount = 12;
        // Round numbers with one decimal, which the health panel's figures show as "4,5 MB" and,
        // for the archive below, "2,1 MB".
        report.totalSize = 4'500'000;
        report.archiveSize = 2'100'000;
        report.compression = QStringLiteral("Normal");
        // A check that has not run has no time, so only the other statuses get one.
        if (status != VaultVerificationStatus::notRun) report.checkedAt = Date::fromUnixSeconds(1'800'000'000);
        HealthControllerTestPeer::setLastHealthReport(engine->health(), report);
    }

    // The panels under test get its address. As a member of the fixture it outlives a panel
    // declared in a test's body.
    WorkspaceFakeDialogs dialogs;
};

TEST_F(WorkspaceWidgetTest, HeroFollowsTheEngineAndStagesChosenFilesOnce) {
    WorkspaceHeroPanel hero(WorkspaceControllers::of(*engine), store.get(), &dialogs);
    auto* create = hero.findChild<QPushButton*>(QStringLiteral("main.createVault"));
    ASSERT_NE(create, nullptr);
    EXPECT_FALSE(create->isEnabled());
    testing::prepareForScreenshot(hero, QSize(700, 130));
    EXPECT_MATCHES_GOLDEN(hero, "Workspace/hero_new_vault");

    const QString a = writeFile(QStringLiteral("a.bin"), 1'500), b = writeFile(QStringLiteral("b.bin"), 2'500),
                  c = writeFile(QStringLiteral("c.bin"), 500);
    // a is picked twice in one go and must be staged once, at its first place.
    dialogs.files = {a, b, a};
    hero.chooseFiles();
    EXPECT_EQ(engine->creation().stagingURLs(), (QStringList{a, b}));
    // b is already staged from the first round, so only c is new and the list grows from two to
    // three.
    dialogs.files = {b, c};
    hero.chooseFiles();
    EXPECT_EQ(engine->creation().stagingURLs().size(), 3);
    // The size pill reads "calculating" until the worker has summed the staged files.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine->creation().stagingSizeSummary().isCalculating; }, 60'000));
    // 1,500 + 2,500 + 500 bytes: the repeated picks of a and b are not counted again.
    EXPECT_EQ(engine->creation().stagingSizeSummary().mainBytes, 4'500);
    settle();
    // Looked up again, as the panel may have made new buttons for the new state and the earlier
    // pointer may no longer be good.
    create = hero.findChild<QPushButton*>(QStringLiteral("main.createVault"));
    EXPECT_TRUE(create->isEnabled());
    QSignalSpy open(&hero, &WorkspaceHeroPanel::openPackagingSheet);
    create->click();
    EXPECT_EQ(open.count(), 1);
    // Unlike the button, this label is kept by the test through the next two states, so the panel
    // has to change its text in place.
    auto* title = hero.findChild<QLabel*>(QStringLiteral("workspace.hero.title"));
    EXPECT_EQ(title->text(), QStringLiteral("3 öğe hazır"));
    EXPECT_MATCHES_GOLDEN(hero, "Workspace/hero_staged");

    // The three files are still staged, so this also shows that an open vault goes before staged
    // items in the panel.
    openFakeVault(VaultVerificationStatus::notRun);
    settle();
    EXPECT_EQ(title->text(), QStringLiteral("Kasa açık"));
    EXPECT_NE(hero.findChild<QPushButton*>(QStringLiteral("main.extractAll")), nullptr);
    EXPECT_MATCHES_GOLDEN(hero, "Workspace/hero_vault_open");
    // Set on top of the open vault, which stays in preview mode; the title has to follow the
    // narrower state.
    OpenVaultControllerTestPeer::setIsHiddenVolumeActive(engine->openVault(), true);
    settle();
    EXPECT_EQ(title->text(), QStringLiteral("Gizli bölüm açık"));
    EXPECT_MATCHES_GOLDEN(hero, "Workspace/hero_hidden_volume");
}

TEST_F(WorkspaceWidgetTest, HealthPanelStatesAndButtons) {
    // No report yet: a summary is being prepared, and there are no figures to show.
    VaultHealthStatusPanel panel(engine->health(), engine->operations(), engine->runner(), engine->openVault());
    testing::prepareForScreenshot(panel, QSize(700, 150));
    // These four are found once and read in every state below, so the panel must keep them and
    // only change their text and enabled state.
    auto* status = panel.findChild<QLabel*>(QStringLiteral("workspace.healthPanel.status"));
    auto* detail = panel.findChild<QLabel*>(QStringLiteral("workspace.healthPanel.detail"));
    auto* check = panel.findChild<QPushButton*>(QStringLiteral("workspace.healthPanel.check"));
    auto* close = panel.findChild<QPushButton*>(QStringLiteral("workspace.healthPanel.close"));
    EXPECT_EQ(status->text(), QStringLiteral("Tam sağlık kontrolü bekliyor"));
    EXPECT_EQ(detail->text(), QStringLiteral("Açık kasa için sağlık özeti hazırlanıyor."));
    // No vault has been opened in this test yet, so there is nothing to check.
    EXPECT_FALSE(check->isEnabled());
    EXPECT_MATCHES_GOLDEN(panel, "Workspace/health_no_report");

    openFakeVault(VaultVerificationStatus::notRun);
    settle();
    // The same heading as without a report. What tells the two states apart is the detail line and
    // the figures.
    EXPECT_EQ(status->text(), QStringLiteral("Tam sağlık kontrolü bekliyor"));
    EXPECT_FALSE(panel.findChild<QPushButton*>(QStringLiteral("workspace.healthPanel.certificate"))->isEnabled());
    EXPECT_MATCHES_GOLDEN(panel, "Workspace/health_not_run");
    openFakeVault(VaultVerificationStatus::verified);
    settle();
    EXPECT_EQ(status->text(), QStringLiteral("Kasa sağlıklı"));
    EXPECT_TRUE(panel.findChild<QPushButton*>(QStringLiteral("workspace.healthPanel.certificate"))->isEnabled());
    EXPECT_MATCHES_GOLDEN(panel, "Workspace/health_verified");
    openFakeVault(VaultVerificationStatus::failed);
    settle();
    EXPECT_EQ(status->text(), QStringLiteral("Kontrol başarısız"));
    EXPECT_MATCHES_GOLDEN(panel, "Workspace/health_failed");

    // A check running over the last report: its progress replaces the chips; nothing else can start.
    openFakeVault(VaultVerificationStatus::verified);
    // The kind is what makes the panel show a running check; the message given here becomes its
    // detail line. The verified report stays in place beneath it.
    engine->operations().beginProcessing(QStringLiteral("Sağlık kontrolü sürüyor"),
                                         QStringLiteral("Kayıtlar doğrulanıyor"), 0.42,
                                         ForegroundOperationKind::healthCheck);
    settle();
    EXPECT_EQ(status->text(), QStringLiteral("Canlı sağlık denetimi"));
    EXPECT_EQ(detail->text(), QStringLiteral("Kayıtlar doğrulanıyor"));
    EXPECT_EQ(check->text(), QStringLiteral("Sürüyor"));
    EXPECT_FALSE(check->isEnabled());
    EXPECT_FALSE(close->isEnabled());
    EXPECT_FALSE(panel.findChild<QPushButton*>(QStringLiteral("workspace.healthPanel.certificate"))->isEnabled());
    EXPECT_MATCHES_GOLDEN(panel, "Workspace/health_running");
    engine->operations().finishProcessing(QStringLiteral("Bekleniyor..."));
    settle();
    // Ending the operation brings back no new report: the panel returns to the verified one that
    // was set before the check began.
    EXPECT_EQ(status->text(), QStringLiteral("Kasa sağlıklı"));
    EXPECT_TRUE(close->isEnabled());
    // Set first, so that the false read after the click can only come from the close button.
    HealthControllerTestPeer::setShowVaultHealthPanel(engine->health(), true);
    close->click();
    EXPECT_FALSE(engine->health().showVaultHealthPanel());
}

// Whole: given the width it asks for, and inside the panel rather than cut off by its edge.
bool chipIsWhole(const Pill* chip) {
    // geometry() is in the parent's coordinates and is held against the parent's rect. The parent
    // may itself reach past the window, so the chip's corner is also mapped to the window and
    // checked there.
    return chip->width() >= chip->sizeHint().width() && chip->parentWidget()->rect().contains(chip->geometry()) &&
           chip->window()->rect().contains(QRect(chip->mapTo(chip->window(), QPoint(0, 0)), chip->size()));
}

TEST_F(WorkspaceWidgetTest, HealthPanelDrawsItsBadgeTileAndChipsWithSymbols) {
    VaultHealthStatusPanel panel(engine->health(), engine->operations(), engine->runner(), engine->openVault());
    testing::prepareForScreenshot(panel, QSize(700, 150));
    // Before any report, without figures, the chips are as whole as beside them.
    for (const Pill* chip : panel.findChildren<Pill*>(QStringLiteral("workspace.healthPanel.chip")))
        EXPECT_TRUE(chipIsWhole(chip)) << chip->text().toStdString() << " is cut";
    // Only a verified report colours the chips. A failed check and one that has not run look the
    // same here, so the chips never suggest a result that was not reached.
    const struct {
        VaultVerificationStatus status;
        ColorRole chipTint;
    } cases[] = {{VaultVerificationStatus::verified, ColorRole::green},
                 {VaultVerificationStatus::failed, ColorRole::secondaryText},
                 {VaultVerificationStatus::notRun, ColorRole::secondaryText}};
    // One panel goes through the statuses in turn, so each round also checks that nothing of the
    // previous one's tint is left.
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.status));
        openFakeVault(c.status);
        settle();
        // Badge and chips are looked up in each round, after settle(), so the test holds whether
        // the panel keeps them or makes new ones.
        auto* badge = panel.findChild<SymbolTile*>(QStringLiteral("workspace.healthPanel.badge"));
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->size(), QSize(50, 50));
        EXPECT_TRUE(SymbolMap::contains(badge->symbol())) << badge->symbol().toStdString();
        const QList<Pill*> chips = panel.findChildren<Pill*>(QStringLiteral("workspace.healthPanel.chip"));
        // Fatal, as an empty list would let the loop below pass without checking anything.
        ASSERT_EQ(chips.size(), 4);
        for (Pill* chip : chips) {
            EXPECT_TRUE(SymbolMap::contains(chip->symbol())) << chip->symbol().toStdString();
            EXPECT_EQ(chip->tint(), c.chipTint);
            EXPECT_TRUE(chip->isVisible());
            EXPECT_TRUE(chipIsWhole(chip)) << chip->text().toStdString() << " is cut";
        }
    }
}

// The figures stand beside the chips where the card is wide enough for both on one line, under them
// where it is not; either way every chip and figure is whole.
TEST_F(WorkspaceWidgetTest, HealthPanelPutsItsFiguresBesideTheChipsWhereTheyFit) {
    VaultHealthStatusPanel panel(engine->health(), engine->operations(), engine->runner(), engine->openVault());
    openFakeVault(VaultVerificationStatus::verified);
    // The same panel is first wide and then narrow, so the figures have to move under the chips in
    // a panel that is already laid out.
    for (const int width : {1200, 700}) {
        SCOPED_TRACE(width);
        testing::prepareForScreenshot(panel, QSize(width, 200));
        settle();
        const QList<Pill*> chips = panel.findChildren<Pill*>(QStringLiteral("workspace.healthPanel.chip"));
        const QList<QWidget*> figures = panel.findChildren<QWidget*>(QStringLiteral("workspace.healthPanel.figure"));
        ASSERT_EQ(chips.size(), 4);
        ASSERT_EQ(figures.size(), 4);
        // Chips and figures need not share a parent, so both are mapped to the panel before their
        // places are compared.
        const QRect lastChip(chips.last()->mapTo(&panel, QPoint(0, 0)), chips.last()->size());
        const QRect firstFigure(figures.first()->mapTo(&panel, QPoint(0, 0)), figures.first()->size());
        if (width == 1200) {
            // right() and bottom() of a QRect name the last pixel inside it, so strictly greater
            // means that not one pixel column is shared. The next line makes sure that the figure
            // also starts above the chips' lower edge, which puts both on one line.
            EXPECT_GT(firstFigure.left(), lastChip.right());
            EXPECT_LT(firstFigure.top(), lastChip.bottom());
        } else {
            EXPECT_GT(firstFigure.top(), lastChip.bottom());
        }
        for (Pill* chip : chips) EXPECT_TRUE(chipIsWhole(chip)) << chip->text().toStdString() << " is cut";
        for (QWidget* figure : figures) {
            EXPECT_TRUE(figure->isVisible());
            EXPECT_TRUE(panel.rect().contains(QRect(figure->mapTo(&panel, QPoint(0, 0)), figure->size())));
        }
    }
}

// Each figure is 70 wide: its title in the small caption and the secondary colour, over its value in the
// caption font, bold, on one line.
TEST_F(WorkspaceWidgetTest, HealthPanelFiguresStandTitleOverValue) {
    VaultHealthStatusPanel panel(engine->health(), engine->operations(), engine->runner(), engine->openVault());
    openFakeVault(VaultVerificationStatus::verified);
    testing::prepareForScreenshot(panel, QSize(700, 200));
    settle();
    const QList<QWidget*> figures = panel.findChildren<QWidget*>(QStringLiteral("workspace.healthPanel.figure"));
    // Fatal, because the loop takes titles[i] and values[i] for each figure, and those lists hold
    // four entries.
    ASSERT_EQ(figures.size(), 4);
    const QStringList titles{QStringLiteral("Dosya"), QStringLiteral("İçerik"), QStringLiteral("Kasa"),
                             QStringLiteral("Mod")};
    // These follow from the report in openFakeVault: 12 files, 4'500'000 bytes of content,
    // 2'100'000 bytes of archive and the compression's name, in the order of the titles above.
    const QStringList values{QStringLiteral("12"), QStringLiteral("4,5 MB"), QStringLiteral("2,1 MB"),
                             QStringLiteral("Normal")};
    for (qsizetype i = 0; i < figures.size(); ++i) {
        SCOPED_TRACE(titles[i].toStdString());
        auto* title = figures[i]->findChild<QLabel*>(QStringLiteral("workspace.healthPanel.figure.title"));
        auto* value = figures[i]->findChild<ShrinkingLabel*>(QStringLiteral("workspace.healthPanel.figure.value"));
        ASSERT_TRUE(title && value);
        EXPECT_EQ(figures[i]->width(), 70);
        EXPECT_EQ(title->text(), titles[i]);
        EXPECT_EQ(value->text(), values[i]);
        EXPECT_EQ(title->font(), kitFont(TextStyle::caption2, QApplication::font(title)));
        // The expected font is built from the application's font for this label's class, so the
        // check does not rest on the fonts of the machine it runs on.
        EXPECT_EQ(value->font(), kitFont(TextStyle::caption, QApplication::font(value), {.bold = true}));
        EXPECT_EQ(title->palette().color(QPalette::WindowText),
                  kitColor(ColorRole::secondaryText, figures[i]->palette()));
        // geometry() is relative to the parent, so this compares two labels that are laid out in
        // the same figure.
        EXPECT_LT(title->geometry().bottom(), value->geometry().top());
    }
}

// A long status or summary message is cut to one line: it never asks the status bar or the card, and so the
// window, for more width.
TEST_F(WorkspaceWidgetTest, LongStatusAndSummaryTextsAreCutToOneLine) {
    QString longText = QStringLiteral("Kasa dosyası okunamadı: /home/kullanici/Belgeler");
    while (longText.size() < 600) longText += QStringLiteral("/Çok uzun bir klasör adı");
    // Set before the bar is built, so the bar has to read the present status and not only later
    // changes.
    engine->operations().showStatus(longText);
    CompactInfoBar bar(engine->operations(), engine->openVault(), engine->creation());
    OperationSummary summary;
    summary.id = QUuid::createUuid();
    summary.kind = OperationSummary::Kind::extracted;
    summary.title = QStringLiteral("Dışa aktarma tamamlandı");
    summary.message = longText;
    OperationSummaryCard card(summary, true);
    const struct {
        QWidget* widget;
        const char* text;
    } cases[] = {{&bar, "main.status"}, {&card, "workspace.summaryCard.message"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // 500 pixels are far too few for a text of at least 600 characters, so the line has to be
        // cut.
        c.widget->resize(500, c.widget->sizeHint().height());
        c.widget->show();
        settle();
        // The minimum size hint is what a layout passes up to the window; if the full text counted
        // in it, a long message would force the window wider.
        EXPECT_LE(c.widget->minimumSizeHint().width(), 500);
        auto* line = c.widget->findChild<ElidedLabel*>(QString::fromLatin1(c.text));
        ASSERT_NE(line, nullptr);
        // text() keeps the whole message although only a part is drawn; displayedText() below is
        // the part that is seen.
        EXPECT_EQ(line->text(), longText);
        EXPECT_TRUE(line->isElided());
        // Cut, and still read: the line keeps the room beside it.
        EXPECT_GE(line->displayedText().size(), 20) << line->displayedText().toStdString();
        EXPECT_LE(line->geometry().right(), c.widget->width());
    }
}

TEST_F(WorkspaceWidgetTest, ToolbarHintItemShowsItsSymbolBesideTheHint) {
    ArchiverToolbarContent toolbar(WorkspaceControllers::of(*engine), engine->session(), store.get());
    toolbar.show();
    // The line break is there on purpose: the toolbar has one line, and the hint must read with a
    // space instead.
    OpenVaultControllerTestPeer::setLoadedSecurityHint(engine->openVault(),
                                                       std::optional<QString>(QStringLiteral("doğum\nşehri")));
    settle();
    auto* symbol = toolbar.findChild<SymbolLabel*>(QStringLiteral("main.hint.symbol"));
    auto* hint = toolbar.findChild<ElidedLabel*>(QStringLiteral("main.hint"));
    ASSERT_TRUE(symbol && hint);
    EXPECT_EQ(symbol->symbol(), QStringLiteral("lightbulb.max.fill"));
    EXPECT_TRUE(SymbolMap::contains(symbol->symbol()));
    EXPECT_EQ(hint->text(), QStringLiteral("İpucu: doğum şehri"));
    OpenVaultControllerTestPeer::setLoadedSecurityHint(engine->openVault(), std::optional<QString>());
    settle();
    auto* gone = toolbar.findChild<SymbolLabel*>(QStringLiteral("main.hint.symbol"));
    // The toolbar may either delete the symbol or only hide it. isVisibleTo() asks about the
    // symbol itself, apart from whether the toolbar's own window is shown.
    EXPECT_TRUE(gone == nullptr || !gone->isVisibleTo(&toolbar));
}

// In the window the toolbar is no strip to drag: no grip, nothing drawn while it has no item, and the
// vault's hint leaves the greyed bar under the lock cover.
TEST_F(WorkspaceWidgetTest, TheToolbarHasNoGripNoEmptyStripAndNoHintWhileGreyed) {
    QMainWindow window;
    // Made with new because addToolBar makes the window its parent, and the window deletes it at
    // the end of the test.
    auto* toolbar = new ArchiverToolbarContent(WorkspaceControllers::of(*engine), engine->session(), store.get());
    window.addToolBar(Qt::TopToolBarArea, toolbar);
    window.resize(960, 640);
    window.show();
    settle();
    EXPECT_FALSE(toolbar->isMovable());
    EXPECT_FALSE(toolbar->isVisible()) << "an empty strip " << toolbar->height() << " px high";
    // The path need not exist; the list only has to stop being empty for the toolbar to have an
    // item.
    nuvra::testing::CreationControllerTestPeer::setStagingURLs(engine->creation(), QStringList{QStringLiteral("/a")});
    settle();
    EXPECT_TRUE(toolbar->isVisible());
    nuvra::testing::CreationControllerTestPeer::setStagingURLs(engine->creation(), QStringList{});
    settle();
    EXPECT_FALSE(toolbar->isVisible());

    OpenVaultControllerTestPeer::setLoadedSecurityHint(engine->openVault(),
                                                       std::optional<QString>(QStringLiteral("doğum şehri")));
    openFakeVault(VaultVerificationStatus::verified);
    settle();
    auto* hint = toolbar->findChild<QWidget*>(QStringLiteral("main.hint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    // Stands for the greying under the lock cover. The same pointer is read before, during and
    // after, so the hint has to be hidden and shown again, not rebuilt.
    toolbar->setEnabled(false);
    settle();
    EXPECT_FALSE(hint->isVisible()) << "the hint reads in the greyed bar";
    toolbar->setEnabled(true);
    settle();
    EXPECT_TRUE(hint->isVisible());
}

TEST_F(WorkspaceWidgetTest, ToolbarStatesAndSummaryCard) {
    ArchiverToolbarContent toolbar(WorkspaceControllers::of(*engine), engine->session(), store.get());
    // Read before any settle(): with nothing staged and no vault, a new toolbar starts without
    // items.
    EXPECT_TRUE(toolbar.actions().isEmpty());
    nuvra::testing::CreationControllerTestPeer::setStagingURLs(engine->creation(),
                                                               QStringList{QStringLiteral("/a"), QStringLiteral("/b")});
    settle();
    EXPECT_EQ(toolbar.actions().size(), 2);
    QSignalSpy open(&toolbar, &ArchiverToolbarContent::openPackagingSheet);
    // The second action is the batch one. It sends the signal that opens the sheet and also leaves
    // the batch mode with the creation controller, and both are checked.
    toolbar.actions().at(1)->trigger();
    EXPECT_EQ(open.count(), 1);
    EXPECT_EQ(engine->creation().serviceSuggestedPackagingMode(), PackagingMode::batch);
    // The first action clears the list. It comes after the batch action because it takes away the
    // files that action depends on.
    toolbar.actions().at(0)->trigger();
    EXPECT_TRUE(engine->creation().stagingURLs().isEmpty());
    openFakeVault(VaultVerificationStatus::verified);
    // Read-only mode may disable items but must not remove them, so the count below is still the
    // full nine.
    store->setValue(QStringLiteral("readOnlyPreviewMode"), true);
    settle();
    EXPECT_EQ(toolbar.actions().size(), 9);
    // The button shows the ampersand, not a mnemonic.
    EXPECT_EQ(toolbar.actions().last()->iconText(), QStringLiteral("Kilitle & Kapat"));

    OperationSummary summary;
    summary.kind = OperationSummary::Kind::created;
    summary.title = QStringLiteral("Kasa oluşturuldu");
    summary.message = QStringLiteral("Yeni kasa hazır.");
    summary.itemCount = 3;
    summary.totalSize = 1'250'000;
    OperationSummaryCard card(summary, true);
    QSignalSpy dismissed(&card, &OperationSummaryCard::dismissed);
    card.findChild<QPushButton*>(QStringLiteral("workspace.summaryCard.close"))->click();
    EXPECT_EQ(dismissed.count(), 1);
    // With false as the second argument the card gets no close button at all, rather than a
    // disabled one.
    OperationSummaryCard plain(summary, false);
    EXPECT_EQ(plain.findChild<QPushButton*>(QStringLiteral("workspace.summaryCard.close")), nullptr);
}

// Each item acts by what it is, not by its title: the window's signals and the engine's calls, one per item.
TEST_F(WorkspaceWidgetTest, EachToolbarItemActsByItsAction) {
    ArchiverToolbarContent toolbar(WorkspaceControllers::of(*engine), engine->session(), store.get());
    openFakeVault(VaultVerificationStatus::verified);
    settle();
    // isValid() is asked first because an action without data, such as a divider, would otherwise
    // turn into the enum's zero value and could be taken for a real item. Null means that the
    // toolbar has no such item.
    const auto actionFor = [&](ToolbarAction what) -> QAction* {
        for (QAction* action : toolbar.actions())
            if (action->data().isValid() && action->data().value<ToolbarAction>() == what) return action;
        return nullptr;
    };
    // Ties an item to the signal it must send, held as a member pointer so that one loop can watch
    // a different signal for each row.
    struct Row {
        ToolbarAction action;
        void (ArchiverToolbarContent::*signal)();
    };
    const Row rows[] = {
        {ToolbarAction::showInfo, &ArchiverToolbarContent::showArchiveInfo},
        {ToolbarAction::extractAll, &ArchiverToolbarContent::promptExtract},
        {ToolbarAction::healthCertificate, &ArchiverToolbarContent::promptHealthReportExport},
        {ToolbarAction::compare, &ArchiverToolbarContent::promptVaultComparison},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.action));
        QAction* action = actionFor(row.action);
        ASSERT_NE(action, nullptr);
        // trigger() does nothing on a disabled action, and the fake vault leaves out things such
        // as metadata that some items need. What is tested here is where the action leads, not
        // when it is allowed.
        action->setEnabled(true);
        QSignalSpy spy(&toolbar, row.signal);
        action->trigger();
        EXPECT_EQ(spy.count(), 1);
    }
    // The lock's item is the one drawn in the lock's tint, and it closes the vault.
    QAction* lock = actionFor(ToolbarAction::lockAndClose);
    ASSERT_NE(lock, nullptr);
    // The position matters as well: the lock closes the row of items.
    EXPECT_EQ(toolbar.actions().last(), lock);
    lock->trigger();
    // Closing the vault may take a while, so the test waits for preview mode to end, for up to a
    // minute, instead of calling settle() once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !engine->openVault().isPreviewMode(); }, 60'000));
}

// The toolbar follows the engine's busy rule as it changes, also while an operation holds only its task
// (its status already gone): "Toplu Kasa" waits, "Temizle" stays.
TEST_F(WorkspaceWidgetTest, TheToolbarFollowsTheBusyRule) {
    ArchiverToolbarContent toolbar(WorkspaceControllers::of(*engine), engine->session(), store.get());
    nuvra::testing::CreationControllerTestPeer::setStagingURLs(engine->creation(),
                                                               QStringList{QStringLiteral("/a"), QStringLiteral("/b")});
    settle();
    ASSERT_EQ(toolbar.actions().size(), 2);
    // Asks the toolbar for its actions on every call, so the answer is right even if a refresh has
    // replaced them. 0 is the item that clears the list, 1 the batch item.
    const auto enabled = [&](int i) { return toolbar.actions().at(i)->isEnabled(); };
    EXPECT_TRUE(enabled(0));
    EXPECT_TRUE(enabled(1));
    // Only the task is started, without beginProcessing, so no status is shown and the engine is
    // busy through the handle alone.
    const TaskHandle task = engine->runner().startTask();
    settle();
    EXPECT_TRUE(enabled(0));
    EXPECT_FALSE(enabled(1));
    // The handle must be given back; until then the engine counts as busy and the batch item stays
    // disabled.
    engine->runner().finishTask(task, OperationOutcome::cancelled);
    settle();
    EXPECT_TRUE(enabled(1));
}

// The toolbar follows many of the engine's states; one that changes while a button is held down, without
// changing what the toolbar shows, must not take the button away under the pointer (the click would be lost).
TEST_F(WorkspaceWidgetTest, AChangeThatLeavesTheToolbarAsItIsKeepsTheButtonBeingClicked) {
    // Each change runs between the press and the release of the mouse. The lambdas reach the
    // engine and the store through the fixture, so they act on the toolbar of the current round.
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"a setting the toolbar does not show", [&] { store->setValue(QStringLiteral("unrelatedSetting"), true); }},
        {"the staged files in another order",
         [&] {
             // The same two paths turned round: the staged list has changed, but its length, and
             // with it the toolbar's items, has not.
             nuvra::testing::CreationControllerTestPeer::setStagingURLs(
                 engine->creation(), QStringList{QStringLiteral("/b"), QStringLiteral("/a")});
         }},
        // A change the toolbar shows waits for the release.
        {"a hint that comes while the button is held",
         [&] { OpenVaultControllerTestPeer::setLoadedSecurityHint(engine->openVault(), QStringLiteral("ipucu")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ArchiverToolbarContent toolbar(WorkspaceControllers::of(*engine), engine->session(), store.get());
        toolbar.show();
        // Staged anew in every round, because the click at the end of the previous one has emptied
        // the list.
        nuvra::testing::CreationControllerTestPeer::setStagingURLs(
            engine->creation(), QStringList{QStringLiteral("/a"), QStringLiteral("/b")});
        settle();
        ASSERT_EQ(toolbar.actions().size(), 2);
        // A QPointer turns null when the widget is deleted, so a rebuilt button is noticed without
        // touching freed memory.
        QPointer<QWidget> clear = toolbar.widgetForAction(toolbar.actions().at(0));
        ASSERT_TRUE(clear);
        QTest::mousePress(clear, Qt::LeftButton);
        c.change();
        // Runs the refresh while the button is still held down, which is the moment the test is
        // about.
        settle();
        ASSERT_TRUE(clear) << "the button was rebuilt while held down";
        QTest::mouseRelease(clear, Qt::LeftButton);
        // An empty list proves that the click arrived: a button sends it only if press and release
        // both reach the same widget.
        EXPECT_TRUE(engine->creation().stagingURLs().isEmpty());
        // The engine is shared by the rounds, so the hint is taken back and cannot show in a later
        // one.
        OpenVaultControllerTestPeer::setLoadedSecurityHint(engine->openVault(), std::nullopt);
    }
}

// What the toolbar draws of its items: the names of the items whose buttons are not shown.
std::string undrawnItems(QToolBar& toolbar) {
    // Dividers are left out, as they have no button to draw. An action without a widget counts as
    // not drawn. An empty result therefore means that every item shows, provided the toolbar
    // itself is visible; two hidden buttons would give both object names, parted by a comma.
    QStringList undrawn;
    for (QAction* action : toolbar.actions()) {
        if (action->isSeparator()) continue;
        QWidget* button = toolbar.widgetForAction(action);
        if (!button || !button->isVisible()) undrawn.append(action->objectName());
    }
    return undrawn.join(QStringLiteral(", ")).toStdString();
}

// An operation that starts disables some of the vault's items: the buttons stay, drawn, and only change
// state (rebuilt, the bar showed nothing until its next layout pass, some 60 ms on a busy start). When
// the items themselves change, the new buttons are drawn by the same refresh that makes them.
TEST_F(WorkspaceWidgetTest, TheToolbarStaysDrawnWhenAnOperationStartsOrItsItemsChange) {
    ArchiverToolbarContent toolbar(WorkspaceControllers::of(*engine), engine->session(), store.get());
    // Wide enough for the nine items. In a narrower bar QToolBar moves the last ones into its
    // extension menu, and they would count as not drawn.
    toolbar.resize(1400, 64);
    toolbar.show();
    openFakeVault(VaultVerificationStatus::verified);
    settle();
    ASSERT_EQ(toolbar.actions().size(), 9);
    ASSERT_EQ(undrawnItems(toolbar), "");
    // The verified vault's certificate waits while an operation runs.
    const auto certificateEnabled = [&] {
        // Looked up by name on each call, so it also finds an action that a refresh has made anew.
        // A missing one counts as disabled.
        auto* action = toolbar.findChild<QAction*>(QStringLiteral("main.toolbar.Doğrulama Sertifikası"));
        return action && action->isEnabled();
    };
    ASSERT_TRUE(certificateEnabled());
    // One entry for each action, in the toolbar's order, so that index i below means the same item
    // before and after the change.
    std::vector<QPointer<QWidget>> buttons;
    for (QAction* action : toolbar.actions()) buttons.emplace_back(toolbar.widgetForAction(action));

    // Looked at right after the refresh that a change brings, before the event loop does anything else.
    std::optional<std::string> undrawnAfterRefresh;
    // The order counts: the change comes first and the timer is set after it, so the timer's look
    // falls behind the refresh that the change has queued. settle() then runs both. The result is
    // emptied beforehand, so if the timer never ran, the comparison with "" fails instead of
    // passing on an old answer.
    const auto change = [&](const std::function<void()>& apply) {
        undrawnAfterRefresh.reset();
        apply();
        QTimer::singleShot(0, &toolbar, [&] { undrawnAfterRefresh = undrawnItems(toolbar); });
        settle();
    };

    change([&] {
        // Kind other, without message or progress: no more than a running operation is needed to
        // make the certificate wait.
        engine->operations().beginProcessing(QStringLiteral("Dışa aktarılıyor..."), std::nullopt, std::nullopt,
                                             ForegroundOperationKind::other);
    });
    EXPECT_EQ(undrawnAfterRefresh, "");
    EXPECT_FALSE(certificateEnabled());
    for (size_t i = 0; i < buttons.size(); ++i) {
        ASSERT_TRUE(buttons[i]) << "button " << i << " was rebuilt";
        // That the old button still lives is not enough; it must also be the one the toolbar uses
        // for this item.
        EXPECT_EQ(buttons[i], toolbar.widgetForAction(toolbar.actions().at(int(i))));
    }
    change([&] { engine->operations().finishProcessing(QStringLiteral("Dışa aktarma tamamlandı.")); });
    EXPECT_EQ(undrawnAfterRefresh, "");
    EXPECT_TRUE(certificateEnabled());
    // The first button has now lived through both the start and the end of the operation.
    EXPECT_TRUE(buttons.front());

    // Other items: the vault closed with files staged.
    change([&] {
        // Both changes are made before events run again, so the look that follows sees the new
        // items and not the bar between the two.
        OpenVaultControllerTestPeer::setIsPreviewMode(engine->openVault(), false);
        nuvra::testing::CreationControllerTestPeer::setStagingURLs(
            engine->creation(), QStringList{QStringLiteral("/a"), QStringLiteral("/b")});
    });
    // From nine items to two: here new buttons are expected, and the next line asks only that they
    // were already drawn at the first look.
    ASSERT_EQ(toolbar.actions().size(), 2);
    EXPECT_EQ(undrawnAfterRefresh, "");
}

}  // namespace
}  // namespace nuvra
