// Names, paths, hints and messages from a vault or a folder are data: every view shows them as they are,
// however much they look like markup, and none of them makes the window load a picture they name.

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include "Core/SecureBytes.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Models/ArchiveMetadata.h"
#include "Views/Browser/DragOutProgress.h"
#include "Views/Gallery/InRAMGalleryView.h"
#include "Views/Info/ArchiveInfoView.h"
#include "Views/Info/FileInfoView.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/Kit/FilesAndFoldersDialog.h"
#include "Views/Kit/QtFilePanels.h"
#include "Views/Main/MainWindowAssemblyFixture.h"
#include "Views/Main/PasswordPromptSheet.h"
#include "Views/Main/PasswordPromptState.h"
#include "Views/Wizard/ArchiveSettingsSheet.h"
#include "Views/Wizard/MetadataAuditReportSheet.h"
#include "Views/Wizard/VaultCreationHandoff.h"
#include "Views/Wizard/WizardSession.h"
#include "Views/support/FilePanelDriving.h"
#include "Views/support/ProbePicture.h"
#include "Views/support/ShownText.h"
#include "support/CreationControllerTestPeer.h"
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

class NamesShownAsTheyAreTest : public testing::MainWindowAssemblyFixture {
protected:
    // The probe sees a name read as markup: a label of Qt's own that takes one for rich text opens it.
    static void expectProbeSeesMarkup(testing::ProbePicture& probe) {
        ASSERT_TRUE(probe.isReady());
        QLabel qtsOwn(markupNames().front());
        qtsOwn.show();
        settle();
        ASSERT_TRUE(probe.wasOpened());
    }
    // The message box shown now, of the kit or of Qt's own.
    static QMessageBox* shownMessageBox(const QObject* under) {
        for (QMessageBox* box : under->findChildren<QMessageBox*>())
            if (box->isVisible()) return box;
        return nullptr;
    }
};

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

// Fault: an alert showed its message as rich text: a name in it loaded the picture it named, grew the alert
// past the screen, and its link opened. Every alert shows its title and message as they are.
TEST_F(NamesShownAsTheyAreTest, TheAlertsThatNameSomething) {
    testing::ProbePicture probe;
    expectProbeSeesMarkup(probe);
    MainWindow& w = makeWindow();
    w.show();
    settle();
    for (const QString& name : markupNames()) {
        SCOPED_TRACE(name.toStdString());
        engine().operations().presentAlert(name, QStringLiteral("\"") + name + QStringLiteral("\" okunamadı."));
        settle();
        QMessageBox* alert = shownMessageBox(&w);
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(namesShownAsTheyAre(alert, {name, QStringLiteral("\"") + name + QStringLiteral("\" okunamadı.")}));
        alert->accept();
        settle();
    }
    EXPECT_FALSE(probe.wasOpened());
}

// Fault: the button that takes a hidden item out of the wizard named it in a tooltip Qt read as markup.
TEST_F(NamesShownAsTheyAreTest, TheWizardsHiddenItems) {
    testing::ProbePicture probe;
    expectProbeSeesMarkup(probe);
    makeWindow();
    QTemporaryDir staged;
    ASSERT_TRUE(staged.isValid());
    QFile file(staged.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QStringList hidden;
    for (const QString& name : markupNames()) hidden << staged.filePath(name);
    testing::CreationControllerTestPeer::setStagingURLs(engine().creation(), {file.fileName()});
    testing::CreationControllerTestPeer::setHiddenStagingURLs(engine().creation(), hidden);
    VaultCreationHandoff handoff({engine().creation(), engine().openVault(), engine().operations(), engine().session()},
                                 store(), panels, nullptr);
    handoff.openPackagingSheet();
    ArchiveSettingsSheet* wizard = handoff.wizard();
    ASSERT_NE(wizard, nullptr);
    wizard->session().setPassword(SecureBytes::copyOf("parola 123"));
    wizard->session().goForward();
    wizard->session().setHiddenPassword(SecureBytes::copyOf("gizli 456"));
    settle();
    // Rows of earlier drawings are hidden at once and deleted later.
    qsizetype rows = 0;
    for (const QWidget* row : wizard->findChildren<QWidget*>(QStringLiteral("wizard.hiddenRow")))
        rows += !row->isHidden();
    ASSERT_EQ(rows, markupNames().size());
    EXPECT_TRUE(namesShownAsTheyAre(wizard, markupNames()));
    EXPECT_FALSE(probe.wasOpened());
}

// The files panel lists names as they are; one holding a quote is chosen with another (it was split and
// called missing), a missing name typed is named as typed, and the panel's own messages show theirs plain.
TEST_F(NamesShownAsTheyAreTest, TheFilesPanel) {
    testing::ProbePicture probe;
    expectProbeSeesMarkup(probe);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString quoted = QStringLiteral("<img src=probe-item.png>\"q.txt");
    const QStringList names = markupNames() + QStringList{quoted, QStringLiteral("zz.txt")};
    for (const QString& name : names) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QWidget window;
    window.show();
    {
        FilesAndFoldersDialog panel(&window, QStringLiteral("Dosya Seç"));
        panel.setDirectory(folder.path());
        panel.show();
        testing::selectInPanel(panel, {quoted, QStringLiteral("zz.txt")}, int(names.size()));
        settle();
        EXPECT_TRUE(namesShownAsTheyAre(&panel, names));
        panel.accept();
        EXPECT_EQ(panel.result(), QDialog::Accepted);
        QStringList chosen = panel.chosenPaths();
        chosen.sort();
        QStringList expected{folder.filePath(quoted), folder.filePath(QStringLiteral("zz.txt"))};
        expected.sort();
        EXPECT_EQ(chosen, expected);
    }
    const QString missing = markupNames().front() + QStringLiteral("yok.txt");
    {
        FilesAndFoldersDialog panel(&window, QStringLiteral("Dosya Seç"));
        panel.setDirectory(folder.path());
        panel.show();
        testing::typeInPanel(panel, QStringLiteral("\"") + missing + QStringLiteral("\" \"zz.txt\""));
        settle();
        QMessageBox* alert = shownMessageBox(&panel);
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(namesShownAsTheyAre(alert, {missing}));
    }
    {
        // A panel for one file answers a missing name itself, in a message box of its own.
        QFileDialog panel(&window, QStringLiteral("Dosya Seç"), folder.path());
        panel.setOption(QFileDialog::DontUseNativeDialog);
        panel.setFileMode(QFileDialog::ExistingFile);
        QtFilePanels::listInInterfaceLanguage(panel);
        panel.show();
        bool answered = false;
        QTimer::singleShot(0, &panel, [&] {
            QMessageBox* own = shownMessageBox(&panel);
            if (!own) return;
            answered = true;
            EXPECT_TRUE(namesShownAsTheyAre(own, {missing}));
            own->reject();
        });
        testing::typeInPanel(panel, missing);
        EXPECT_TRUE(answered);
    }
    EXPECT_FALSE(probe.wasOpened());
}

}  // namespace
}  // namespace nuvra
