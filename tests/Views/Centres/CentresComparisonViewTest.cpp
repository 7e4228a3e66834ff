/*
 * Drives the real comparison sheet against an engine harness. Each test gets a new harness, opens
 * a view on the same small comparison, and then clicks, presses a key or changes the engine's
 * processing state. The results are read back from the widgets, from the harness's recorded
 * dialogs, from the file written on disk and from a golden image.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "Centres/CentresViewSupport.h"
#include "Engine/Operations/OperationController.h"
#include "Views/Centres/VaultComparisonResultView.h"
#include "Views/support/GoldenImage.h"

using namespace nuvra;

namespace {

ArchiveItem centresSheetItem(const QString& path, qint64 size, const QString& hash, bool folder = false) {
    ArchiveItem item;
    item.id = path;
    item.path = path;
    item.name = path.section('/', -1);
    item.isDirectory = folder;
    item.size = size;
    item.hash = hash;
    return item;
}

// One item for each outcome: eski.pdf is only in the base, deniz.jpg only in the compared list,
// rapor.docx changes size and hash, and aynı.txt is equal on both sides. Hence 3 differences and 1
// unchanged item.
VaultComparisonResult centresSheetResult() {
    const std::vector<ArchiveItem> base{centresSheetItem("Belgeler/eski.pdf", 120'000, "a"),
                                        centresSheetItem("Belgeler/rapor.docx", 48'000, "b"),
                                        centresSheetItem("aynı.txt", 10, "c")};
    const std::vector<ArchiveItem> compared{centresSheetItem("Belgeler/rapor.docx", 51'000, "d"),
                                            centresSheetItem("Fotoğraflar/deniz.jpg", 2'400'000, "e"),
                                            centresSheetItem("aynı.txt", 10, "c")};
    // A fixed time instead of the current one keeps the result identical from run to run.
    return VaultComparisonResult(base, compared, "Vergi 2026", "Vergi 2026 (yedek)",
                                 Date::fromUnixSeconds(1'800'000'000));
}

class CentresComparisonViewTest : public ::testing::Test {
protected:
    CentresEngineHarness harness;
};

TEST_F(CentresComparisonViewTest, SavesTheReportThroughTheSaveSeamAndStaysOpen) {
    VaultComparisonResultView view(harness.comparisonSheet(), centresSheetResult(), harness.services);
    nuvra::testing::prepareForScreenshot(view, QSize(560, 480));
    // Widgets are looked up by object name, so renaming one in the view makes findChild return
    // null here.
    auto* save = view.findChild<QPushButton*>("saveReportButton");
    save->click();  // cancelled: nothing starts
    EXPECT_EQ(harness.dialogs.suggestedNames, QStringList{localized("Karşılaştırma-Raporu.md")});
    EXPECT_FALSE(harness.engine().operations().isProcessing());

    const QString destination = harness.path("rapor.md");
    harness.dialogs.answer = destination;
    save->click();
    // Waits for both conditions, since the file can exist before the operation has finished.
    // qWaitFor keeps the event loop running meanwhile, and gives up after 60 seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QFileInfo::exists(destination) && !harness.engine().operations().isProcessing(); }, 60'000));
    QFile written(destination);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(written.readAll()).contains("deniz.jpg"));
    EXPECT_TRUE(view.isVisible());
}

TEST_F(CentresComparisonViewTest, SaveWaitsWhileTheEngineIsBusy) {
    VaultComparisonResultView view(harness.comparisonSheet(), centresSheetResult(), harness.services);
    auto* save = view.findChild<QPushButton*>("saveReportButton");
    EXPECT_TRUE(save->isEnabled());
    // No event loop runs between this call and the next check, so the button has to follow the
    // engine's state at once.
    harness.engine().operations().beginProcessing("Kasa açılıyor...", std::nullopt, 0.1, ForegroundOperationKind::opening);
    EXPECT_FALSE(save->isEnabled());
    // With an answer ready, an opened panel would have led to a save. The empty title list below
    // therefore means the panel was not shown, not that it was cancelled.
    harness.dialogs.answer = harness.path("never.md");
    // Called directly because click() does nothing on a disabled button; this tests the guard
    // inside saveReport itself.
    view.saveReport();
    EXPECT_TRUE(harness.dialogs.titles.isEmpty()) << "no panel while busy";
    harness.engine().operations().finishProcessing("Bitti");
    EXPECT_TRUE(save->isEnabled());
}

TEST_F(CentresComparisonViewTest, HeadlineCountsAndLook) {
    VaultComparisonResultView view(harness.comparisonSheet(), centresSheetResult(), harness.services);
    EXPECT_EQ(view.findChild<QLabel*>("comparisonHeadline")->text(), localizedFormat("%d fark bulundu.", 3));
    // The index counts from zero, so this is the fourth count, the unchanged items. It holds
    // aynı.txt, which the headline's 3 leaves out.
    EXPECT_EQ(view.findChild<QLabel*>("comparisonCount3")->text(), "1");
    nuvra::testing::prepareForScreenshot(view, QSize(560, 480));
    CENTRES_EXPECT_GOLDEN(view, "Centres/comparison_sheet");
}

TEST_F(CentresComparisonViewTest, ReturnCloses) {
    VaultComparisonResultView view(harness.comparisonSheet(), centresSheetResult(), harness.services);
    nuvra::testing::prepareForScreenshot(view, QSize(560, 480));
    QTest::keyClick(&view, Qt::Key_Return);
    // A new QDialog starts with the result Rejected, so Accepted can only come from the key press.
    EXPECT_EQ(view.result(), QDialog::Accepted);
}

}  // namespace
