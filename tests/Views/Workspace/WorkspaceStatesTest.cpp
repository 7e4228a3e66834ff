/*
 * Checks the functions that turn plain input values into what the workspace shows: the hero panel,
 * the column's parts, the toolbar, the summary card and the health panel. A test fills an inputs
 * struct, calls a make function and compares the returned state, so no engine or widget takes
 * part. Several tests go on changing one inputs struct, so a later expectation also rests on
 * fields set further up. Buttons and toolbar items are mostly found by their title, so a title
 * changed in the product has to be changed here too.
 */
#include <gtest/gtest.h>

#include "Views/Workspace/HealthPanelState.h"
#include "Views/Workspace/WorkspaceStates.h"

namespace nuvra {
namespace {

// The paths are mere strings and this helper creates no file for them: workspaceStaging(2, 1)
// gives /s/0 and /s/1 in the main list and /h/0 among the hidden items. A note is put in as given,
// so a single blank is a note of one character.
WorkspaceInputs workspaceStaging(int staged, int hidden = 0, QString notes = {}) {
    WorkspaceInputs in;
    for (int i = 0; i < staged; ++i) in.stagingURLs << QStringLiteral("/s/%1").arg(i);
    for (int i = 0; i < hidden; ++i) in.hiddenStagingURLs << QStringLiteral("/h/%1").arg(i);
    in.secureNotes = notes;
    return in;
}

// Keeps the order of the buttons, so one comparison covers order, count and wording.
QStringList workspaceButtonTitles(const HeroPanelState& s) {
    QStringList titles;
    for (const auto& b : s.buttons) titles << b.titleKey;
    return titles;
}

// The result points into s.buttons and is good only while that state lives; where a test passes a
// temporary, it asks no more than whether the pointer is null. Null means that the state offers no
// such button, which differs from a button that is there but disabled.
const WorkspaceButtonState* workspaceButton(const HeroPanelState& s, const char* title) {
    for (const auto& b : s.buttons)
        if (b.titleKey == QString::fromUtf8(title)) return &b;
    return nullptr;
}

TEST(WorkspaceHeroState, FourStates) {
    HeroPanelState s = makeHeroPanelState(workspaceStaging(0));
    EXPECT_EQ(s.state, HeroState::newVault);
    EXPECT_EQ(s.tint, StateTint::orange);
    EXPECT_EQ(s.itemCountText, QStringLiteral("0 öğe"));
    EXPECT_EQ(s.sizeText, QStringLiteral("Boş"));
    // The list stands in its own parentheses, as the preprocessor would take the comma between the
    // braces for one between macro arguments.
    EXPECT_EQ(workspaceButtonTitles(s), (QStringList{"Dosya Seç", "Kasa Oluştur"}));
    EXPECT_FALSE(workspaceButton(s, "Kasa Oluştur")->enabled);

    s = makeHeroPanelState(workspaceStaging(1));
    EXPECT_EQ(s.state, HeroState::stagedItems);
    EXPECT_EQ(s.title, QStringLiteral("1 öğe hazır"));
    EXPECT_EQ(s.itemCountText, QStringLiteral("1 öğe"));
    EXPECT_EQ(s.symbol, QStringLiteral("archivebox.fill"));

    // Only hidden items: still a new vault, but creating is possible.
    s = makeHeroPanelState(workspaceStaging(0, 1));
    EXPECT_EQ(s.state, HeroState::newVault);
    EXPECT_TRUE(workspaceButton(s, "Kasa Oluştur")->enabled);

    WorkspaceInputs vault;
    vault.isPreviewMode = true;
    vault.loadedSecurityHint = QStringLiteral("hint");
    vault.previewItems = {ArchiveItem{}, ArchiveItem{}};
    vault.previewItems[0].size = 1000;
    vault.previewItems[1].isDirectory = true;
    vault.previewItems[1].size = 5;
    // The flag belongs to the staged files. It is set here to show that it does not reach an open
    // vault's size text, which is checked below.
    vault.stagingSizeSummary.isCalculating = true;
    s = makeHeroPanelState(vault);
    EXPECT_EQ(s.state, HeroState::vaultOpen);
    EXPECT_EQ(s.subtitle, QStringLiteral("İçeriği görüntüleyebilir, dışa aktarabilir veya açabilirsiniz."));
    EXPECT_EQ(s.secondaryLine, QStringLiteral("İpucunu kullanarak dosyanızı daha kolay bulabilirsiniz."));
    EXPECT_NE(s.sizeText, QStringLiteral("Boyut hesaplanıyor..."));
    EXPECT_FALSE(workspaceButton(s, "Bilgi")->enabled);  // no metadata
    // isPreviewMode stays true, so the hidden volume must win over the plain open vault.
    vault.isHiddenVolumeActive = true;
    vault.loadedArchiveName = QStringLiteral("Kasa.nv");
    s = makeHeroPanelState(vault);
    EXPECT_EQ(s.state, HeroState::hiddenVolumeOpen);
    EXPECT_EQ(s.tint, StateTint::purple);
    EXPECT_EQ(s.subtitle, QStringLiteral("Kasa.nv"));
}

TEST(WorkspaceHeroState, ButtonRules) {
    // Two staged files offer the batch button; the same two with a note do not, and there the
    // button is absent rather than disabled.
    EXPECT_TRUE(workspaceButton(makeHeroPanelState(workspaceStaging(2)), "Toplu"));
    EXPECT_FALSE(workspaceButton(makeHeroPanelState(workspaceStaging(2, 0, QStringLiteral("n"))), "Toplu"));
    WorkspaceInputs in = workspaceStaging(3);
    in.stagingSizeSummary.isCalculating = true;
    in.recentVaultCount = 2;
    HeroPanelState s = makeHeroPanelState(in);
    EXPECT_EQ(s.sizeText, QStringLiteral("Boyut hesaplanıyor..."));
    EXPECT_EQ(s.secondaryLine, QStringLiteral("2 son kasa elinizin altında."));

    WorkspaceInputs vault;
    vault.isPreviewMode = true;
    vault.hasActiveVaultContent = true;
    vault.readOnlyPreviewMode = true;
    vault.isBusy = true;
    // Busy and read-only hold together here. The busy flag by itself is covered by
    // TheVaultsOperationsWaitWhileTheEngineIsBusy.
    s = makeHeroPanelState(vault);
    EXPECT_FALSE(workspaceButton(s, "Tümünü Çıkart")->enabled);
    EXPECT_FALSE(workspaceButton(s, "Sağlık")->enabled);
    EXPECT_FALSE(workspaceButton(s, "Karşılaştır")->enabled);
    // The widget tests find the button by this identifier, so it must outlast a change of the
    // title.
    EXPECT_EQ(workspaceButton(s, "Tümünü Çıkart")->identifier, QStringLiteral("main.extractAll"));
}

// Which parts of the column show: the drop zone until something is staged in the main list, the notes as
// soon as anything (hidden items or notes too) is there, the health card only over an open vault.
TEST(WorkspaceLayout, PartsFollowTheStagedContentAndTheOpenVault) {
    // showVaultHealthPanel is handed to makeWorkspaceLayoutState; the three flags after it are the
    // parts the layout must answer with.
    struct Case {
        const char* name;
        WorkspaceInputs inputs;
        bool showVaultHealthPanel;
        bool healthPanel, browser, notesPanel;
    };
    WorkspaceInputs vault;
    vault.isPreviewMode = true;
    // The first and the last row tell the health card's two conditions apart: asked for without a
    // vault, and a vault without being asked for, both leave it out. In the second row the note is
    // one blank, which still counts as something there.
    const Case cases[] = {
        {"nothing", workspaceStaging(0), true, false, false, false},
        {"notes only", workspaceStaging(0, 0, QStringLiteral(" ")), false, false, false, true},
        {"hidden items only", workspaceStaging(0, 1), false, false, false, true},
        {"one staged item", workspaceStaging(1), true, false, true, true},
        {"open vault, card asked", vault, true, true, true, true},
        {"open vault, card hidden", vault, false, false, true, true},
    };
    for (const Case& c : cases) {
        const WorkspaceLayoutState layout = makeWorkspaceLayoutState(c.inputs, c.showVaultHealthPanel);
        EXPECT_EQ(layout.healthPanel, c.healthPanel) << c.name;
        EXPECT_EQ(layout.browser, c.browser) << c.name;
        EXPECT_EQ(layout.notesPanel, c.notesPanel) << c.name;
    }
}

TEST(WorkspaceToolbarState, EnabledRules) {
    EXPECT_TRUE(makeToolbarState(workspaceStaging(0)).items.empty());
    EXPECT_EQ(makeToolbarState(workspaceStaging(1)).items.size(), 1u);
    EXPECT_EQ(makeToolbarState(workspaceStaging(2)).items.size(), 2u);
    // Two files alone give two items, but a hidden item or a note brings the list back to one. A
    // blank note does so too, so the text is not trimmed first.
    EXPECT_EQ(makeToolbarState(workspaceStaging(2, 1)).items.size(), 1u);
    EXPECT_EQ(makeToolbarState(workspaceStaging(2, 0, QStringLiteral(" "))).items.size(), 1u);

    WorkspaceInputs vault;
    vault.isPreviewMode = true;
    vault.loadedSecurityHint = QStringLiteral("line1\nline2");
    vault.activeArchiveURL = QStringLiteral("/v.nv");
    vault.hasActiveVaultContent = true;
    vault.readOnlyPreviewMode = true;
    vault.healthReport = VaultHealthReport{};
    vault.healthReport->verificationStatus = VaultVerificationStatus::verified;
    ToolbarState t = makeToolbarState(vault);
    // Fatal, because the lines below index the list up to item 7.
    ASSERT_EQ(t.items.size(), 9u);
    // The state keeps the hint's line break; it is the toolbar widget that shows a space in its
    // place.
    EXPECT_EQ(t.hintTitle, QStringLiteral("İpucu: line1\nline2"));
    // t is captured by reference, so after each new makeToolbarState the same lambda reads the new
    // items.
    auto item = [&](int i) { return t.items[size_t(i)]; };
    EXPECT_FALSE(item(0).enabled);  // no metadata
    EXPECT_TRUE(item(1).enabled);
    EXPECT_FALSE(item(3).enabled);
    EXPECT_EQ(item(3).helpKey, QStringLiteral("Salt okunur modda dışa aktarma kapalı"));
    EXPECT_TRUE(item(4).enabled);
    EXPECT_EQ(item(4).identifier, QStringLiteral("main.healthCheck"));
    EXPECT_TRUE(item(5).enabled);
    EXPECT_TRUE(item(7).titleKey.isEmpty());  // the divider
    vault.isBusy = true;
    t = makeToolbarState(vault);
    EXPECT_FALSE(item(4).enabled);
    EXPECT_FALSE(item(5).enabled);
    EXPECT_FALSE(item(6).enabled);
    // Busy is taken back first; otherwise item 5 would be disabled anyway and the failed report
    // would prove nothing.
    vault.isBusy = false;
    vault.healthReport->verificationStatus = VaultVerificationStatus::failed;
    t = makeToolbarState(vault);
    EXPECT_FALSE(item(5).enabled);
}

// While the engine is busy, every button whose operation it would refuse waits; the rest stay.
TEST(WorkspaceToolbarState, TheVaultsOperationsWaitWhileTheEngineIsBusy) {
    WorkspaceInputs vault;
    vault.isPreviewMode = true;
    vault.activeArchiveURL = QStringLiteral("/v.nv");
    // The metadata, the content and the verified report meet the items' other conditions, so that
    // while isBusy is false every title in the table below is enabled.
    vault.archiveMetadata = ArchiveMetadata{};
    vault.hasActiveVaultContent = true;
    vault.healthReport = VaultHealthReport{};
    vault.healthReport->verificationStatus = VaultVerificationStatus::verified;
    // waits is true for the items that must be disabled while busy. Each row is checked idle as
    // well, so an item disabled for another reason cannot pass as one that waits.
    const struct {
        const char* title;
        bool waits;
    } items[] = {
        {"Bilgi", false},          {"Dosya Yöneticisinde Göster", false},
        {"Yolu Kopyala", false},   {"Tümünü Çıkart", true},
        {"Sağlık Kontrolü", true}, {"Doğrulama Sertifikası", true},
        {"Karşılaştır", true},     {"Kilitle & Kapat", false},
    };
    const auto enabled = [](const ToolbarState& state, const char* title) {
        for (const ToolbarItemState& item : state.items)
            if (item.titleKey == QString::fromUtf8(title)) return item.enabled;
        // A plain false would satisfy the rows that wait, so a title that is not found has to fail
        // by itself.
        ADD_FAILURE() << "no item " << title;
        return false;
    };
    const ToolbarState idle = makeToolbarState(vault);
    vault.isBusy = true;
    const ToolbarState busy = makeToolbarState(vault);
    for (const auto& item : items) {
        SCOPED_TRACE(item.title);
        EXPECT_TRUE(enabled(idle, item.title));
        EXPECT_EQ(enabled(busy, item.title), !item.waits);
    }
    const HeroPanelState hero = makeHeroPanelState(vault);
    for (const char* title : {"Sağlık", "Karşılaştır", "Tümünü Çıkart"})
        EXPECT_FALSE(workspaceButton(hero, title)->enabled) << title;
}

// Over staged items the same: what would open the wizard waits while an operation runs (its packaging
// would be refused, or a begin would cancel the running one); clearing the list stays.
TEST(WorkspaceToolbarState, CreatingWaitsWhileTheEngineIsBusy) {
    WorkspaceInputs staged = workspaceStaging(2);
    const auto enabled = [](const ToolbarState& state, const char* title) {
        for (const ToolbarItemState& item : state.items)
            if (item.titleKey == QString::fromUtf8(title)) return item.enabled;
        ADD_FAILURE() << "no item " << title;
        return false;
    };
    for (const bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "busy" : "idle");
        staged.isBusy = busy;
        const ToolbarState toolbar = makeToolbarState(staged);
        EXPECT_TRUE(enabled(toolbar, "Temizle"));
        EXPECT_EQ(enabled(toolbar, "Toplu Kasa"), !busy);
        const HeroPanelState hero = makeHeroPanelState(staged);
        EXPECT_TRUE(workspaceButton(hero, "Dosya Seç")->enabled);
        EXPECT_EQ(workspaceButton(hero, "Toplu")->enabled, !busy);
        EXPECT_EQ(workspaceButton(hero, "Kasa Oluştur")->enabled, !busy);
    }
}

// Each hero button names what it does; its label is free to change.
TEST(WorkspaceHeroState, EveryButtonCarriesItsAction) {
    WorkspaceInputs vault;
    vault.isPreviewMode = true;
    const std::pair<const char*, HeroAction> expected[] = {
        {"Bilgi", HeroAction::showInfo},           {"Sağlık", HeroAction::healthCheck},
        {"Karşılaştır", HeroAction::compare},      {"Tümünü Çıkart", HeroAction::extractAll},
        {"Dosya Seç", HeroAction::chooseFiles},    {"Toplu", HeroAction::batchVaults},
        {"Kasa Oluştur", HeroAction::createVault},
    };
    // Both states are kept in variables, as the button found below points into one of them.
    const HeroPanelState open = makeHeroPanelState(vault);
    const HeroPanelState staged = makeHeroPanelState(workspaceStaging(2));
    // Four buttons over the open vault and three over the staged files must add up to the table's
    // seven rows, so a button added without a row here fails the test.
    ASSERT_EQ(open.buttons.size() + staged.buttons.size(), std::size(expected));
    for (const auto& [title, action] : expected) {
        SCOPED_TRACE(title);
        const WorkspaceButtonState* button = workspaceButton(open, title);
        if (!button) button = workspaceButton(staged, title);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->action, action);
    }
}

TEST(WorkspaceSummaryCard, SevenKindsAndFigures) {
    using K = OperationSummary::Kind;
    const std::pair<K, StateTint> kinds[] = {{K::created, StateTint::green},       {K::opened, StateTint::accent},
                                            {K::extracted, StateTint::blue},       {K::batchCreated, StateTint::purple},
                                            {K::healthChecked, StateTint::mint},   {K::compared, StateTint::teal},
                                            {K::reported, StateTint::orange}};
    QSet<QString> symbols;
    for (const auto& [kind, tint] : kinds) {
        EXPECT_EQ(summaryCardStyle(kind).tint, tint);
        symbols.insert(summaryCardStyle(kind).symbol);
    }
    // A set drops repeats, so seven entries mean that no two kinds share a symbol.
    EXPECT_EQ(symbols.size(), 7);
    OperationSummary summary;
    EXPECT_FALSE(summaryCardFigures(summary).count);
    EXPECT_FALSE(summaryCardFigures(summary).size);
    summary.itemCount = 0;
    // Zero is a count like any other and is shown; only an unset one leaves the figure out. The
    // size is still unset and stays out.
    EXPECT_EQ(summaryCardFigures(summary).count, QStringLiteral("0 dosya"));
    EXPECT_FALSE(summaryCardFigures(summary).size);
}

// No status means no report at all, which is another state than a report whose check has not run.
// checked adds a fixed time of checking; the archive size is left unset.
HealthPanelInputs healthInputs(std::optional<VaultVerificationStatus> status, bool checked = false) {
    HealthPanelInputs in;
    in.hasActiveVaultContent = true;
    if (status) {
        VaultHealthReport report;
        report.verificationStatus = *status;
        report.fileCount = 3;
        report.compression = QStringLiteral("Normal");
        if (checked) report.checkedAt = Date::fromUnixSeconds(1'800'000'000);
        in.report = report;
    }
    return in;
}

TEST(WorkspaceHealthPanel, FiveStates) {
    HealthPanelState s = makeHealthPanelState(healthInputs(std::nullopt));
    EXPECT_EQ(s.mode, HealthPanelMode::noReport);
    EXPECT_EQ(s.detail, QStringLiteral("Açık kasa için sağlık özeti hazırlanıyor."));
    EXPECT_TRUE(s.metrics.empty());
    EXPECT_FALSE(s.certificateEnabled);

    s = makeHealthPanelState(healthInputs(VaultVerificationStatus::notRun));
    EXPECT_EQ(s.mode, HealthPanelMode::notRun);
    EXPECT_EQ(s.title, QStringLiteral("Tam sağlık kontrolü bekliyor"));
    EXPECT_EQ(s.detail, QStringLiteral("Bu oturumda henüz tam sağlık kontrolü çalıştırılmadı."));
    // Fatal, because the next line takes the third figure. That one stands for the archive size,
    // which healthInputs does not set, hence the dashes.
    ASSERT_EQ(s.metrics.size(), 4u);
    EXPECT_EQ(s.metrics[2].value, QStringLiteral("--"));
    EXPECT_TRUE(s.checkEnabled);
    EXPECT_EQ(s.chipTint, StateTint::secondary);

    s = makeHealthPanelState(healthInputs(VaultVerificationStatus::verified, true));
    EXPECT_EQ(s.mode, HealthPanelMode::verified);
    EXPECT_EQ(s.tint, StateTint::green);
    // Only the opening words are compared, so the check does not depend on how the date is
    // written.
    EXPECT_TRUE(s.detail.startsWith(QStringLiteral("Son kontrol: ")));
    EXPECT_TRUE(s.certificateEnabled);
    EXPECT_EQ(s.chipTint, StateTint::green);

    s = makeHealthPanelState(healthInputs(VaultVerificationStatus::failed, true));
    EXPECT_EQ(s.mode, HealthPanelMode::failed);
    EXPECT_FALSE(s.certificateEnabled);

    HealthPanelInputs running = healthInputs(VaultVerificationStatus::notRun);
    running.isBusy = true;
    running.runningOperationKind = ForegroundOperationKind::healthCheck;
    // 0.505 is 50.5 %, which the progress line rounds up to 51.
    running.progressValue = 0.505;
    s = makeHealthPanelState(running);
    EXPECT_EQ(s.mode, HealthPanelMode::running);
    EXPECT_EQ(s.detail, QStringLiteral("Kasa bütünlüğü doğrulanıyor"));
    EXPECT_EQ(s.progressLine, QStringLiteral("51% tamamlandı"));
    EXPECT_EQ(s.checkButtonTitle, QStringLiteral("Sürüyor"));
    EXPECT_FALSE(s.checkEnabled);
    EXPECT_FALSE(s.closeEnabled);
    // Without a value the check still runs, but its progress is unknown and stays empty instead of
    // becoming 0.
    running.progressValue.reset();
    EXPECT_FALSE(makeHealthPanelState(running).progress.has_value());
    // The running operation's kind decides: another kind, or none, is no health check.
    running.runningOperationKind = ForegroundOperationKind::opening;
    // isBusy is still true here, so being busy is not enough for the running mode.
    EXPECT_NE(makeHealthPanelState(running).mode, HealthPanelMode::running);
    running.runningOperationKind.reset();
    EXPECT_NE(makeHealthPanelState(running).mode, HealthPanelMode::running);

    // Another operation: the report's state stays, the buttons wait, the close button does not.
    HealthPanelInputs other = healthInputs(VaultVerificationStatus::verified, true);
    other.isBusy = true;
    other.runningOperationKind = ForegroundOperationKind::opening;
    s = makeHealthPanelState(other);
    EXPECT_EQ(s.mode, HealthPanelMode::verified);
    EXPECT_FALSE(s.checkEnabled);
    EXPECT_FALSE(s.certificateEnabled);
    EXPECT_TRUE(s.closeEnabled);
}

}  // namespace
}  // namespace nuvra
