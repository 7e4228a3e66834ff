// Names, paths, hints and messages from a vault or a folder are data: every view shows them as they are,
// however much they look like markup, and none of them makes the window load a picture they name.

#include "Engine/OpenVault/OpenVaultController.h"
#include "Models/ArchiveMetadata.h"
#include "Views/Browser/DragOutProgress.h"
#include "Views/Gallery/InRAMGalleryView.h"
#include "Views/Info/ArchiveInfoView.h"
#include "Views/Info/FileInfoView.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/Main/MainWindowAssemblyFixture.h"
#include "Views/Main/PasswordPromptSheet.h"
#include "Views/Main/PasswordPromptState.h"
#include "Views/Wizard/MetadataAuditReportSheet.h"
#include "Views/support/ShownText.h"
#include "support/OpenVaultControllerTestPeer.h"
#include "support/QtPrinters.h"

namespace nuvra {
namespace {

using testing::markupNames;
using testing::namesShownAsTheyAre;

ArchiveItem itemNamed(const QString& name, const std::optional<QString>& folder = std::nullopt,
                      bool isDirectory = false) {
    ArchiveItem item;
    item.path = folder ? *folder + u'/' + name : name;
    item.id = item.path;
    item.name = name;
    item.parentPath = folder;
    item.isDirectory = isDirectory;
    item.size = 1234;
    return item;
}

const QString kFolder = QStringLiteral("<b>Klasör");
const QString kInner = QStringLiteral("<img src=probe-item.png>iç");
const QString kVaultName = QStringLiteral("<b>Kasa<img src=probe-item.png>.nv");
const QString kHint = QStringLiteral("<b>ipucu &amp;");
const QString kWarning = QStringLiteral("<img src=probe-item.png> kasası <b>bozuk</b>");

class NamesShownAsTheyAreTest : public testing::MainWindowAssemblyFixture {};

// The open vault's window: the sidebar's tree, the list, the crumbs deep in a folder, the vault's name,
// its hint on the toolbar and its warning.
TEST_F(NamesShownAsTheyAreTest, TheOpenVaultsWindow) {
    store().setValue(QStringLiteral("hasCompletedOnboarding"), true);
    assemble();
    MainWindow& w = *window;
    OpenVaultController& vault = engine().openVault();
    const QString inner = kFolder + u'/' + kInner;

    QList<ArchiveItem> items;
    QList<ArchiveTreeNode> tree{{kFolder, kFolder, kFolder, true, {{inner, inner, kInner, true, {}}}}};
    for (const QString& name : markupNames()) {
        items << itemNamed(name, inner);
        const QString path = inner + u'/' + name;
        tree.front().children.front().children.push_back({path, path, name, false, {}});
    }
    OpenVaultControllerTestPeer::setActiveArchiveURL(vault, QStringLiteral("/ev/") + kVaultName);
    OpenVaultControllerTestPeer::setLoadedArchiveName(vault, kVaultName);
    OpenVaultControllerTestPeer::setLoadedSecurityHint(vault, kHint);
    OpenVaultControllerTestPeer::setArchiveWarningMessage(vault, kWarning);
    OpenVaultControllerTestPeer::setArchiveTree(vault, tree);
    OpenVaultControllerTestPeer::setIsPreviewMode(vault, true);
    OpenVaultControllerTestPeer::setCurrentFolderPath(vault, inner);
    OpenVaultControllerTestPeer::setFilteredPreviewItems(vault, items);
    w.show();
    settle();
    EXPECT_TRUE(namesShownAsTheyAre(&w, markupNames() + QStringList{kFolder, kInner, kVaultName, kHint}));

    // Deeper, the folders next to the root give way to a "…" whose tooltip names them.
    OpenVaultControllerTestPeer::setCurrentFolderPath(vault, QStringList{kFolder, kInner, kFolder, kInner}.join(u'/'));
    settle();
    EXPECT_TRUE(namesShownAsTheyAre(&w, {kFolder, kInner}));
}

// The views that show one item, a vault's facts, a hint, a dragged item's name or the audit of staged files.
TEST_F(NamesShownAsTheyAreTest, TheViewsOfOneItem) {
    makeWindow();
    for (const QString& name : markupNames()) {
        SCOPED_TRACE(name.toStdString());
        const ArchiveItem item = itemNamed(name, kFolder);
        FileInfoView info(item);
        info.show();
        InRAMGalleryView gallery(engine().openVault(), engine().session(), item);
        gallery.show();
        DragOutProgress progress(name, nullptr);
        progress.show();
        settle();
        EXPECT_TRUE(namesShownAsTheyAre(&info, {name}));
        EXPECT_TRUE(namesShownAsTheyAre(&gallery, {name}));
        EXPECT_TRUE(namesShownAsTheyAre(&progress, {name}));

        // A name cut short shows whole in its tooltip.
        ElidedLabel cut(name);
        cut.resize(40, 20);
        cut.show();
        settle();
        ASSERT_TRUE(cut.isElided());
        const testing::ShownText tip = testing::asQtShowsToolTip(cut.toolTip());
        EXPECT_EQ(tip.shown, name);
        EXPECT_TRUE(tip.loaded.isEmpty());
    }

    // The audit of staged files names each by its path.
    MetadataAuditReport report;
    report.scannedFileCount = markupNames().size();
    QStringList paths;
    for (const QString& name : markupNames()) {
        paths << QStringLiteral("/hazırlık/") + name;
        report.entries.push_back({paths.last(), QStringLiteral("Görsel"), {QStringLiteral("GPS")}, name});
    }
    MetadataAuditReportSheet audit(report);
    audit.show();
    settle();
    EXPECT_TRUE(namesShownAsTheyAre(&audit, paths));

    ArchiveMetadata meta;
    meta.version = 11;
    meta.archiveName = kVaultName;
    meta.comment = kHint;
    ArchiveInfoView facts(meta, true, QStringLiteral("/ev/") + kVaultName, kWarning);
    facts.show();
    PasswordPromptSheet prompt;
    prompt.setContent(unlockPromptContent(kHint, QStringLiteral("/anahtar/") + markupNames().front()));
    prompt.show();
    settle();
    EXPECT_TRUE(namesShownAsTheyAre(&facts, {kVaultName, kWarning}));
    EXPECT_TRUE(namesShownAsTheyAre(&prompt, {kHint, markupNames().front()}));
}

}  // namespace
}  // namespace nuvra
