/*
 * Drives the hand-off from the finished wizard to a vault on disk, with queued answers in place of
 * file panels and real packing behind it. The usual path is to stage files, queue the answer,
 * finish the wizard, let the metadata audit run on a worker and wait until the engine is idle; the
 * vault is then opened again to see what it holds. A gate can hold the audit on its worker, which
 * lets tests cancel it or let other work arrive meanwhile. The last tests build the audit sheet
 * directly from a report, without the hand-off.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeView>
#include <atomic>
#include <chrono>
#include <thread>

#include "Engine/Creation/CreationController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Views/Kit/SecurePasswordField.h"
#include "Views/Kit/SymbolLabel.h"
#include "Views/Kit/SymbolMap.h"
#include "Views/Wizard/ArchiveSettingsSheet.h"
#include "Views/Wizard/AuditTagDelegate.h"
#include "Views/Wizard/MetadataAuditReportSheet.h"
#include "Views/Wizard/VaultCreationHandoff.h"
#include "Views/Wizard/WizardSession.h"
#include "Wizard/WizardTestSupport.h"
#include "support/CreationControllerTestPeer.h"

namespace nuvra {
namespace {

using wizardtest::WizardEngineFixture;

// Where the audit stands on the worker's thread: it waits there until the test releases it or the
// audit is cancelled.
struct AuditHold {
    // Set on the worker and read by the test, while "released" goes the other way; both are atomic
    // because the two threads share them without a lock.
    std::atomic<bool> entered{false};
    std::atomic<bool> released{false};
};

class WizardHandoffTest : public WizardEngineFixture {
protected:
    void SetUp() override {
        WizardEngineFixture::SetUp();
        // The vaults of these tests must open without a biometric prompt.
        store().setValue(QStringLiteral("useBiometricUnlock"), false);
        handoff = std::make_unique<VaultCreationHandoff>(controllers(), store(), panels, nullptr);
    }
    void TearDown() override {
        // The hand-off uses the fixture's controllers and store, so it is destroyed before the
        // base class takes them down.
        handoff.reset();
        WizardEngineFixture::TearDown();
    }
    // Opens the wizard, types the password on page one and finishes from the review page.
    void runWizard(const QString& password) {
        handoff->openPackagingSheet();
        ArchiveSettingsSheet* sheet = handoff->wizard();
        ASSERT_NE(sheet, nullptr);
        // The password goes in by key events, so the path from the field into the session is
        // covered too, unlike in the tests that set it on the session.
        auto* field = sheet->findChild<SecurePasswordField*>(QStringLiteral("wizard.password"));
        QTest::keyClicks(field, password);
        // Two or more staged items open in batch mode; these tests make one vault.
        sheet->session().setPackagingMode(PackagingMode::single);
        // The review page is three steps on from the first, and the wizard is finished only from
        // there.
        for (int i = 0; i < 3; ++i) sheet->session().goForward();
        ASSERT_EQ(sheet->session().currentStep(), ArchiveWizardStep::review);
        ASSERT_TRUE(sheet->session().canFinish());
        emit sheet->finished(sheet->session().draft().packagingMode);
    }
    // Opens the vault through the engine and returns the names in its preview. They are sorted so
    // that comparisons do not depend on the order inside the vault; an opening that is not ready
    // within two minutes is reported as a failure.
    QStringList openedNames(const QString& vault, const QString& password,
                            const std::optional<QString>& keyfile = std::nullopt) {
        QCoro::Task<> opening = engine().openVault().open({vault, SecureBytes::copyOf(password.toUtf8()), keyfile});
        EXPECT_TRUE(QTest::qWaitFor([&] { return opening.isReady(); }, 120'000));
        QStringList names;
        for (const ArchiveItem& item : engine().openVault().previewItems()) names << item.name;
        names.sort();
        return names;
    }

    // From now on every audit of the hand-off waits on its worker until released or cancelled.
    std::shared_ptr<AuditHold> holdAudits() {
        // Ownership is shared between the test and the gate's closure, so the flags stay valid for
        // a worker that still reads them after the test has let go of its pointer.
        auto hold = std::make_shared<AuditHold>();
        engineHooks().setMetadataAuditGate([hold](const CancellationToken& token) {
            hold->entered = true;
            while (!hold->released && !token.isCancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        return hold;
    }

    std::unique_ptr<VaultCreationHandoff> handoff;
};

TEST_F(WizardHandoffTest, CreatesARealVaultThatOpensAgain) {
    stage({writeFile(QStringLiteral("in/notes.txt"), "first file"), writeFile(QStringLiteral("in/b.txt"), "second")});
    // A typed name without extension gets ".nv".
    panels.saveAnswers.push_back(path(QStringLiteral("out/Yeni")));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("out"))));
    runWizard(QStringLiteral("cok gizli parola 7"));
    ASSERT_TRUE(waitUntilIdle());
    const QString vault = path(QStringLiteral("out/Yeni.nv"));
    ASSERT_TRUE(QFileInfo::exists(vault)) << engine().operations().statusMessage().toStdString();
    ASSERT_TRUE(engine().operations().lastOperationSummary().has_value());
    EXPECT_EQ(engine().operations().lastOperationSummary()->kind, OperationSummary::Kind::created);
    // Once the vault is made, the draft must no longer hold the password that was typed.
    EXPECT_TRUE(handoff->draft().password.isEmpty());
    EXPECT_EQ(openedNames(vault, QStringLiteral("cok gizli parola 7")), (QStringList{"b.txt", "notes.txt"}));
}

TEST_F(WizardHandoffTest, ABatchOfThreeRootsGivesThreeVaults) {
    stage({writeFile(QStringLiteral("in/1.txt"), "one"), writeFile(QStringLiteral("in/2.txt"), "two"),
           writeFile(QStringLiteral("in/3.txt"), "three")});
    const QString out = path(QStringLiteral("batch"));
    ASSERT_TRUE(QDir().mkpath(out));
    // A batch asks for a folder rather than a file name, so the answer goes into the other queue.
    panels.folderAnswers.push_back(out);
    // Setting the suggestion is all it takes: the hand-off reacts by opening the wizard, without a
    // call to openPackagingSheet().
    nuvra::testing::CreationControllerTestPeer::setServiceSuggestedPackagingMode(engine().creation(),
                                                                                 PackagingMode::batch);
    // The suggestion opened the wizard in batch mode and was cleared.
    ASSERT_NE(handoff->wizard(), nullptr);
    EXPECT_FALSE(engine().creation().serviceSuggestedPackagingMode().has_value());
    EXPECT_EQ(handoff->draft().packagingMode, PackagingMode::batch);
    ArchiveSettingsSheet* sheet = handoff->wizard();
    sheet->session().setPassword(SecureBytes::copyOf("toplu parola"));
    for (int i = 0; i < 3; ++i) sheet->session().goForward();
    emit sheet->finished(PackagingMode::batch);
    ASSERT_TRUE(waitUntilIdle());
    const QStringList vaults = QDir(out).entryList({QStringLiteral("*.nv")}, QDir::Files);
    EXPECT_EQ(vaults.size(), 3) << vaults.join(u',').toStdString();
    // The list must not be empty before its first name is used; the size check above only records
    // a failure and goes on.
    ASSERT_FALSE(vaults.isEmpty());
    // One item inside shows that the three roots were divided among the vaults rather than all
    // packed into each.
    EXPECT_EQ(openedNames(QDir(out).filePath(vaults.first()), QStringLiteral("toplu parola")).size(), 1);
}

TEST_F(WizardHandoffTest, AnExistingVaultAtTheNormalisedNameIsNeverReplacedUnasked) {
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha")});
    // With the audit off, no worker run has to be waited for: the state is checked directly after
    // runWizard() returns.
    store().setValue(QStringLiteral("showMetadataAuditBeforePackaging"), false);
    const QByteArray precious("an existing vault");
    const QString existing = writeFile(QStringLiteral("out/Arsiv.nv"), precious);
    panels.saveAnswers.push_back(path(QStringLiteral("out/Arsiv")));  // normalises onto the existing file
    panels.saveAnswers.push_back(std::nullopt);                       // the user cancels the second panel
    runWizard(QStringLiteral("parola"));
    // The chosen "out/Arsiv" becomes "out/Arsiv.nv", which exists, so a second panel is shown that
    // proposes that very path. Asking again is what guards the file, because the user never saw
    // the changed name in the first panel.
    ASSERT_EQ(panels.proposedPaths.size(), 2);
    EXPECT_EQ(panels.proposedPaths[1], existing);
    EXPECT_FALSE(engine().operations().isProcessing());
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), precious);
    // Cancelling the panel has to end the hand-off as well.
    EXPECT_FALSE(handoff->isHandingOff());
}

TEST_F(WizardHandoffTest, CancellingTheAuditEndsWaitingWithoutPackaging) {
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha")});
    panels.saveAnswers.push_back(path(QStringLiteral("out/Kasa.nv")));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("out"))));  // a packing that ran would leave the vault here
    const auto hold = holdAudits();
    runWizard(QStringLiteral("parola"));
    ASSERT_TRUE(handoff->isAuditRunning());
    // The cancel below must meet an audit that is really running. Without this wait it could come
    // before the worker has reached the gate.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hold->entered.load(); }, 30'000));
    EXPECT_TRUE(engine().operations().isProcessing());
    bool deferredRan = false;
    // Work given to runWhenIdle() is put off while the audit runs and has to run once the
    // cancelled hand-off is over.
    handoff->runWhenIdle([&] { deferredRan = true; });
    EXPECT_FALSE(deferredRan);
    engine().closing().cancelCurrentOperation();
    // The cancel reaches the audit on its worker: nothing releases the hold but the cancellation.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !handoff->isAuditRunning(); }, 30'000));
    EXPECT_FALSE(hold->released);
    EXPECT_TRUE(deferredRan);
    EXPECT_FALSE(handoff->isHandingOff());
    EXPECT_FALSE(engine().operations().isProcessing());
    EXPECT_EQ(engine().operations().statusMessage(), localized(NUVRA_TEXT("Bekleniyor...")));
    // A pause with the event loop running gives a packing started by mistake the time to show
    // itself before the vault is looked for.
    QTest::qWait(200);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("out/Kasa.nv"))));
    EXPECT_EQ(handoff->auditSheet(), nullptr);
}

TEST_F(WizardHandoffTest, FindingsShowTheAuditSheetAndContinuePacks) {
    // A real picture is written, so the audit has a readable JPEG beside the sidecar.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("in"))));
    ASSERT_TRUE(picture.save(path(QStringLiteral("in/photo.jpg"))));
    writeFile(QStringLiteral("in/photo.xmp"), "<x:xmpmeta/>");
    stage({path(QStringLiteral("in"))});
    // The strongest protection is chosen here, under which the sidecar is expected to be listed as
    // left out.
    store().setValue(QStringLiteral("metadataProtectionMode"), QStringLiteral("Maksimum"));
    panels.saveAnswers.push_back(path(QStringLiteral("out/Kasa.nv")));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("out"))));
    runWizard(QStringLiteral("parola"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return handoff->auditSheet() != nullptr; }, 30'000));
    ASSERT_TRUE(engine().creation().latestMetadataAuditReport().has_value());
    QAbstractItemModel* model = handoff->auditSheet()->findingsView()->model();
    // At least one group has to exist, or the search below would have nothing to go through.
    ASSERT_GE(model->rowCount(), 1);
    // The sidecar is left out of the vault: its severity says so.
    bool sidecarExcluded = false;
    // The model has two levels, groups and their findings. Column 0 of a finding gives its path
    // and column 2 its severity as shown text, so the comparison uses the translated word.
    for (int g = 0; g < model->rowCount(); ++g)
        for (int r = 0; r < model->rowCount(model->index(g, 0)); ++r) {
            const QModelIndex entry = model->index(r, 0, model->index(g, 0));
            if (entry.data().toString().endsWith(QStringLiteral("photo.xmp")))
                sidecarExcluded = model->index(r, 2, model->index(g, 0)).data().toString() ==
                                  localized(NUVRA_TEXT("Hariç tutulacak"));
        }
    EXPECT_TRUE(sidecarExcluded);
    // Stands for the user's choice to go on. The stored report is cleared at once, before the
    // packing has finished, which is why it is checked ahead of the wait.
    emit handoff->auditSheet()->continued();
    EXPECT_FALSE(engine().creation().latestMetadataAuditReport().has_value());
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("out/Kasa.nv"))));
}

TEST_F(WizardHandoffTest, TheKeyFileIsTheOneTheWizardFinishedWith) {
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha")});
    const QString key = writeFile(QStringLiteral("keys/one.key"), "key material one");
    panels.saveAnswers.push_back(path(QStringLiteral("out/Kasa.nv")));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("out"))));
    // The gate must be in place before the wizard finishes, as that starts the audit.
    const auto hold = holdAudits();
    handoff->openPackagingSheet();
    ASSERT_NE(handoff->wizard(), nullptr);
    // The key file is chosen in a wizard that is then cancelled. The second run sets none, yet its
    // vault is opened with this key at the end: the choice outlives the first sheet.
    handoff->wizard()->session().setKeyfile(key);
    handoff->cancelPackagingSheet();
    runWizard(QStringLiteral("parola"));
    ASSERT_TRUE(handoff->isAuditRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return hold->entered.load(); }, 30'000));
    // An opening arriving during the audit would stage its files beside the new vault's; it waits instead.
    const QString late = writeFile(QStringLiteral("late/b.txt"), "beta");
    bool deferredRan = false;
    handoff->runWhenIdle([&] {
        deferredRan = true;
        engine().creation().stageLocation(late);
    });
    // The event loop turns for a moment, so that deferred work released too early would have its
    // chance to run and be noticed.
    QTest::qWait(50);
    EXPECT_FALSE(deferredRan);
    hold->released = true;
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(deferredRan);
    const QString vault = path(QStringLiteral("out/Kasa.nv"));
    ASSERT_TRUE(QFileInfo::exists(vault));
    // Only "a.txt" is inside: the late file was staged after the packing had its list and did not
    // slip into this vault.
    EXPECT_EQ(openedNames(vault, QStringLiteral("parola"), key), QStringList{QStringLiteral("a.txt")});
}

// The sheet draws what its model computes: the kind's symbol before each path, the tags with their
// symbols in capsules, and its own symbol in the header.
TEST(WizardAuditSheet, DrawsKindAndTagSymbols) {
    MetadataAuditReport report;
    report.scannedFileCount = 3;
    // All three entries share one action and so form a single group with three rows.
    report.entries.push_back({QStringLiteral("/a.jpg"),
                              QStringLiteral("Görsel"),
                              {QStringLiteral("EXIF"), QStringLiteral("GPS")},
                              QStringLiteral("Temizlenecek")});
    report.entries.push_back(
        {QStringLiteral("/b.pdf"), QStringLiteral("PDF"), {QStringLiteral("XMP")}, QStringLiteral("Temizlenecek")});
    report.entries.push_back({QStringLiteral("/c.mov"), QStringLiteral("Video"), {}, QStringLiteral("Temizlenecek")});
    MetadataAuditReportSheet sheet(report);
    sheet.resize(700, 560);
    sheet.show();
    QApplication::processEvents();
    auto* symbol = sheet.findChild<SymbolLabel*>(QStringLiteral("metadataAudit.symbol"));
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->symbol(), QStringLiteral("tag.slash.fill"));
    // A symbol name missing from the map could not be drawn, so the names used here are checked
    // against it.
    EXPECT_TRUE(SymbolMap::contains(symbol->symbol()));
    QAbstractItemModel* model = sheet.findingsView()->model();
    ASSERT_EQ(model->rowCount(), 1);
    const QModelIndex group = model->index(0, 0);
    ASSERT_EQ(model->rowCount(group), 3);
    EXPECT_NE(dynamic_cast<AuditTagDelegate*>(sheet.findingsView()->itemDelegateForColumn(3)), nullptr);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const QModelIndex path = model->index(row, 0, group);
        EXPECT_FALSE(path.data(Qt::DecorationRole).value<QIcon>().isNull());
        // Keyed by path, so the check does not rely on the order of the rows. An unknown path
        // would give an empty string and fail.
        const QHash<QString, QString> kindSymbols{{QStringLiteral("/a.jpg"), QStringLiteral("photo.fill")},
                                                  {QStringLiteral("/b.pdf"), QStringLiteral("doc.richtext")},
                                                  {QStringLiteral("/c.mov"), QStringLiteral("video.fill")}};
        EXPECT_EQ(path.data(MetadataAuditFindingsModel::KindRole).toString(),
                  kindSymbols.value(path.data().toString()));
        EXPECT_TRUE(SymbolMap::contains(path.data(MetadataAuditFindingsModel::KindRole).toString()));
        const QModelIndex tags = model->index(row, 3, group);
        for (const QString& tagSymbol : tags.data(MetadataAuditFindingsModel::TagsRole).toStringList())
            EXPECT_TRUE(SymbolMap::contains(tagSymbol)) << tagSymbol.toStdString();
        // The delegate gets a bare style option, so its answer comes from the index and defaults,
        // not from the view.
        const QSize hint = sheet.findingsView()->itemDelegateForColumn(3)->sizeHint(QStyleOptionViewItem(), tags);
        // The video has no tags, so there is no capsule whose width could be checked.
        if (tags.data(MetadataAuditFindingsModel::TagsRole).toStringList().isEmpty()) continue;
        // A loose lower bound: the capsules must take more than half the width of the plain tag
        // text, which a hint that ignored the tags would miss.
        EXPECT_GT(hint.width(), QFontMetrics(sheet.font()).horizontalAdvance(tags.data().toString()) / 2);
    }
}

// 5,000 findings: the model serves them without one widget per row (the time it takes is measured by the
// main window's benchmark, BM_AuditSheetWithFindings).
TEST(WizardAuditSheet, FiveThousandFindingsStaySmooth) {
    MetadataAuditReport report;
    report.scannedFileCount = 5000;
    for (int i = 0; i < 5000; ++i)
        report.entries.push_back({QStringLiteral("/photos/%1.jpg").arg(i, 5, 10, QChar(u'0')),
                                  QStringLiteral("Görsel"),
                                  {QStringLiteral("EXIF"), QStringLiteral("GPS")},
                                  i % 2 ? QStringLiteral("Temizlenecek A") : QStringLiteral("Temizlenecek B")});
    MetadataAuditReportSheet sheet(report);
    sheet.resize(700, 560);
    sheet.show();
    QApplication::processEvents();
    // Going to the end makes the view deal with its last rows too, so widgets created only for
    // rows that come into view would be counted as well.
    sheet.findingsView()->scrollToBottom();
    QApplication::processEvents();
    EXPECT_EQ(sheet.findingsView()->model()->rowCount(), 2);
    // The limit covers the sheet's fixed parts and does not grow with the findings; one widget for
    // each row would exceed it many times over.
    EXPECT_LE(sheet.findChildren<QWidget*>().size(), 60);
}

}  // namespace
}  // namespace nuvra
