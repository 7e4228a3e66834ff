/*
 * Runs the performance centre against the harness's engine and reads the result back from the
 * widgets by object name. The usual path is to put records or an open vault into the engine, build
 * the view, act on it, and then check labels, buttons, rows or a golden picture. One builder
 * supplies the same four records to the tests that need some, so the expected counts follow from
 * that list. State set before the view is built can be read at once, while a change made in the
 * engine afterwards needs a turn of the event loop before the view is read.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "Centres/CentresViewSupport.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Views/Centres/PerformanceCenterView.h"
#include "Views/Centres/PerformanceRecordDelegate.h"
#include "Views/Centres/PerformanceRecordListModel.h"
#include "Views/Kit/CardListView.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/Kit/ShrinkingLabel.h"
#include "Views/support/GoldenImage.h"
#include "support/EnglishStringTable.h"
#include "support/HealthControllerTestPeer.h"

using namespace nuvra;

namespace {

OperationPerformanceMetric centresViewMetric(const char* title, double duration, std::optional<qint64> in = {},
                                             std::optional<qint64> out = {}) {
    OperationPerformanceMetric metric;
    // A fresh id on each call: two lists from centresViewMetrics() hold equal contents but
    // different records, which lets a test join several lists without repeating an id.
    metric.id = QUuid::createUuid();
    metric.title = QString::fromUtf8(title);
    metric.duration = duration;
    // Three hours and one minute ago, 10,860 seconds. Being relative to now, an age counted in
    // whole hours stays 3 unless the test itself runs for another 59 minutes.
    metric.finishedAt = Date::now().addingSeconds(-3 * 3600 - 60);
    metric.inputBytes = in;
    metric.outputBytes = out;
    return metric;
}

// Four records, each for another case: one with path, sizes and a verified state, one with only
// the plain verified flag, one whose output outgrew its input, and one health check still pending.
// Tests rely on the order (index 0 has a path, index 1 has none) and on the totals: 4 records, 2
// verified, 1 health check.
QList<OperationPerformanceMetric> centresViewMetrics() {
    auto packed = centresViewMetric("Kasa hazırlanıyor...", 12.5, 10'000'000, 7'000'000);
    packed.path = QString::fromUtf8("/home/ayse/Masaüstü/Yeni Kasa.nv");
    packed.compression = CompressionLevel::max;
    packed.verificationState = OperationVerificationState::verified;
    auto opened = centresViewMetric("Kasa açılıyor...", 2.25);
    // Marked through the plain flag and not through verificationState as the first record is. The
    // expected count of 2 verified records holds only if the view accepts both forms.
    opened.verified = true;
    // 1,000 bytes in and 3,000 out, three times the input, against the first record, which shrinks
    // from 10,000,000 to 7,000,000.
    auto grown = centresViewMetric("Dışa aktarılıyor...", 0.4, 1'000, 3'000);
    auto checked = centresViewMetric("Sağlık kontrolü yapılıyor...", 6.0);
    checked.verificationState = OperationVerificationState::pending;
    return {packed, opened, grown, checked};
}

// Builds a stored health report for the given path. The sizes give an archive of four fifths of
// its content, 4,000,000 of 5,000,000 bytes.
VaultHealthReport centresViewReport(const QString& vault, VaultVerificationStatus status) {
    VaultHealthReport report;
    report.archiveName = "Vergi 2026.nv";
    report.archivePath = vault;
    report.fileCount = 12345;
    report.totalSize = 5'000'000;
    report.archiveSize = 4'000'000;
    report.compression = "Normal";
    report.isEncrypted = true;
    report.verificationStatus = status;
    // A check that was not run has no time, so checkedAt stays unset for notRun. Any other status
    // gets a fixed instant, the same on every run.
    if (status != VaultVerificationStatus::notRun) report.checkedAt = Date::fromUnixSeconds(1'800'000'000);
    return report;
}

class CentresPerformanceViewTest : public ::testing::Test {
protected:
    // An open vault as far as the panel sees it: its file and the stored report of its last check.
    void openVault(VaultVerificationStatus status) {
        vault = harness.path("Vergi 2026.nv");
        QFile file(vault);
        // ASSERT_TRUE is allowed only in a function returning void, so this helper cannot hand
        // anything back; the path goes into the vault member instead. A failure leaves the helper,
        // not the calling test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.close();
        centresSetState(harness.engine(), "activeArchiveURL", std::optional<QString>(vault));
        centresSetState(harness.engine(), "isPreviewMode", true);
        // The report is filed under the same path that was just made the active vault, so both
        // describe one file.
        HealthControllerTestPeer::setLastHealthReport(harness.engine().health(), centresViewReport(vault, status));
    }
    // The view must have a label of this name, since the result of findChild is used directly. Use
    // it for labels that are expected to exist.
    QString value(QWidget& view, const char* name) { return view.findChild<QLabel*>(name)->text(); }
    // Null when the view has no such button, which EmptyCentre uses to check that the health check
    // is not offered.
    QPushButton* button(QWidget& view, const char* name) { return view.findChild<QPushButton*>(name); }

    CentresEngineHarness harness;
    QString vault;
};

TEST_F(CentresPerformanceViewTest, EmptyCentre) {
    PerformanceCenterView view(harness.performanceCentre(), harness.services);
    EXPECT_EQ(value(view, "performanceCount"), "0");
    EXPECT_EQ(value(view, "performanceAverage"), "--");
    EXPECT_EQ(value(view, "performanceVerified"), "0");
    EXPECT_EQ(value(view, "performanceSlowest"), "--");
    EXPECT_FALSE(button(view, "clearPerformanceButton")->isEnabled());
    EXPECT_FALSE(button(view, "healthCheckButton")) << "no vault: the empty-state card alone";
    nuvra::testing::prepareForScreenshot(view, QSize(620, 1400));
    CENTRES_EXPECT_GOLDEN(view, "Centres/performance_empty");
}

// In English the filter of every kind reads "All" and each card's title is English.
TEST_F(CentresPerformanceViewTest, TheFilterAndTheCardsReadEnglish) {
    // Declared before the view, so the English table is in place while the view builds its texts
    // and, as locals go in reverse order, is destroyed after it.
    const EnglishStringTable english;
    PerformanceCenterView view(harness.performanceCentre(), harness.services);
    EXPECT_EQ(button(view, "metricFilter0")->text(), "All");
    QStringList titles;
    // Each title is reached through its value: from the named value label up to the parent card,
    // then to the first label inside it. This needs the title to come before the value among the
    // card's children.
    for (const char* name : {"performanceCount", "performanceAverage", "performanceVerified", "performanceSlowest"})
        titles << view.findChild<QLabel*>(name)->parentWidget()->findChildren<QLabel*>().first()->text();
    EXPECT_EQ(titles, (QStringList{"Records", "Average", "Verified", "Slowest"}));
}

TEST_F(CentresPerformanceViewTest, FilterChangesTheCardsAndClearingEmptiesEverything) {
    centresSetState(harness.engine(), "recentPerformanceMetrics", centresViewMetrics());
    PerformanceCenterView view(harness.performanceCentre(), harness.services);
    EXPECT_EQ(value(view, "performanceCount"), "4");
    // The first record counts through its verificationState and the second through its verified
    // flag; the other two do not count.
    EXPECT_EQ(value(view, "performanceVerified"), "2");
    // The filter acts at once: the cards are read on the next lines without a turn of the event
    // loop. Of the four records only the pending health check is left.
    view.setSelectedFilter(PerformanceMetricFilter::health);
    EXPECT_EQ(value(view, "performanceCount"), "1");
    EXPECT_EQ(value(view, "performanceVerified"), "0") << "pending never counts";
    button(view, "clearPerformanceButton")->click();
    EXPECT_TRUE(harness.engine().operations().recentPerformanceMetrics().isEmpty())
        << "every record goes, not only the filter's";
    // The engine's list is already empty here, but the view is given a turn of the event loop to
    // hear of it before its labels are read.
    QTest::qWait(1);
    EXPECT_EQ(value(view, "performanceCount"), "0");
    EXPECT_FALSE(button(view, "clearPerformanceButton")->isEnabled());
}

TEST_F(CentresPerformanceViewTest, RecordMenuCopiesExactlyThePath) {
    centresSetState(harness.engine(), "recentPerformanceMetrics", centresViewMetrics());
    PerformanceCenterView view(harness.performanceCentre(), harness.services);
    // This list is built anew, so the record's id differs from the one in the engine. The menu
    // therefore has to work from the record it is handed.
    QMenu* menu = view.makeMetricContextMenu(centresViewMetrics()[0]);
    menu->findChild<QAction*>("copyPathAction")->trigger();
    EXPECT_EQ(harness.clipboard.text(), QString::fromUtf8("/home/ayse/Masaüstü/Yeni Kasa.nv"));
    // The second record has no path, and with nothing to copy the menu comes back without entries.
    QMenu* none = view.makeMetricContextMenu(centresViewMetrics()[1]);
    EXPECT_TRUE(none->actions().isEmpty());
    // The test disposes of both menus itself, while the view that made them is still alive.
    delete menu;
    delete none;
}

TEST_F(CentresPerformanceViewTest, TheCheckButtonReadsTheEngineKindNotTheStatusText) {
    openVault(VaultVerificationStatus::verified);
    harness.engine().openVault().setActiveExtractionFolder(harness.path("x"));  // vault content at hand
    PerformanceCenterView view(harness.performanceCentre(), harness.services);
    // The stored report already says verified, so the button offers to check again.
    EXPECT_EQ(button(view, "healthCheckButton")->text(), localized("Tekrar Kontrol Et"));
    EXPECT_TRUE(button(view, "healthCheckButton")->isEnabled());

    // An English status text that does not begin with the Turkish words: the kind decides.
    harness.engine().operations().beginProcessing("Sağlık kontrolü yapılıyor...", std::nullopt, 0.1,
                                     ForegroundOperationKind::healthCheck);
    // Set after beginProcessing, which was given a Turkish text of its own, so that the text and
    // the operation's kind now disagree in language.
    centresSetState(harness.engine(), "statusMessage", QString("Running the health check..."));
    QTest::qWait(1);
    EXPECT_EQ(button(view, "healthCheckButton")->text(), localized("Sürüyor"));
    EXPECT_FALSE(button(view, "healthCheckButton")->isEnabled());
    EXPECT_FALSE(button(view, "certificateButton")->isEnabled());
    // Finished before the next one begins, so that the second half starts with no health check
    // under way.
    harness.engine().operations().finishProcessing("Sağlık kontrolü tamamlandı.");

    // Another operation: the label keeps its word, both buttons wait.
    harness.engine().operations().beginProcessing("Kasa açılıyor...", std::nullopt, 0.1, ForegroundOperationKind::opening);
    // The reverse of the first half: the text now speaks of a health check while the kind is
    // opening. A label chosen by the text would wrongly read as running.
    centresSetState(harness.engine(), "statusMessage", localized("Sağlık kontrolü"));
    QTest::qWait(1);
    EXPECT_EQ(button(view, "healthCheckButton")->text(), localized("Tekrar Kontrol Et"));
    EXPECT_FALSE(button(view, "certificateButton")->isEnabled());
    harness.engine().operations().finishProcessing("Bitti");
}

TEST_F(CentresPerformanceViewTest, CertificateIsSavedThroughTheSaveSeam) {
    openVault(VaultVerificationStatus::verified);
    PerformanceCenterView view(harness.performanceCentre(), harness.services);
    ASSERT_TRUE(button(view, "certificateButton")->isEnabled());
    button(view, "certificateButton")->click();  // cancelled
    EXPECT_EQ(harness.dialogs.suggestedNames, QStringList{localized("Kasa-Doğrulama-Sertifikası.md")});
    EXPECT_FALSE(harness.engine().operations().isProcessing());

    const QString destination = harness.path("sertifika.md");
    harness.dialogs.answer = destination;
    button(view, "certificateButton")->click();
    // Saving goes on after the click returns. Waiting for the file alone could catch it half
    // written, so the engine must be idle too. The minute is only an upper limit: the wait ends as
    // soon as both hold.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QFileInfo::exists(destination) && !harness.engine().operations().isProcessing(); }, 60'000));
    QFile written(destination);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("Vergi 2026.nv"));
}

TEST_F(CentresPerformanceViewTest, AtItsIdealSizeNothingScrollsSidewaysAndTileValuesFit) {
    openVault(VaultVerificationStatus::verified);
    centresSetState(harness.engine(), "recentPerformanceMetrics", centresViewMetrics());
    PerformanceCenterView view(harness.performanceCentre(), harness.services);
    nuvra::testing::prepareForScreenshot(view, QSize(620, 560));
    auto* scroll = view.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // A scroll bar whose maximum is 0 has nowhere to go, so the content is no wider than the
    // viewport.
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    // A tile's value shrinks to three quarters of its size before it would be cut.
    const auto values = view.findChildren<ShrinkingLabel*>(QStringLiteral("tileValue"));
    // Without this, a renamed tile label would leave the loop below with nothing to check and the
    // test would pass.
    ASSERT_FALSE(values.isEmpty());
    for (const ShrinkingLabel* value : values) {
        SCOPED_TRACE(value->text().toStdString());
        // A value set at 20 points may shrink to 15; the 0.01 only absorbs rounding, so 14.99
        // still passes.
        EXPECT_GE(value->fittedPointSize(), value->font().pointSizeF() * 0.75 - 0.01);
    }
}

// At the opening size the health card's title, badge and lines show whole: the size tiles, whose values
// are short, give way before the title is cut.
TEST_F(CentresPerformanceViewTest, AtItsOpeningSizeTheHealthCardsLinesShowWhole) {
    openVault(VaultVerificationStatus::verified);
    PerformanceCenterView view(harness.performanceCentre(), harness.services);
    nuvra::testing::prepareForScreenshot(view, QSize(620, 560));
    auto* panel = view.findChild<QWidget*>(QStringLiteral("liveHealthPanel"));
    ASSERT_NE(panel, nullptr);
    // Counts the lines that were really checked. Hidden ones are skipped, so without the count a
    // panel showing nothing would pass.
    int lines = 0;
    for (const ElidedLabel* line : panel->findChildren<ElidedLabel*>()) {
        if (!line->isVisible()) continue;
        ++lines;
        EXPECT_FALSE(line->isElided()) << line->text().toStdString() << " shown as "
                                       << line->displayedText().toStdString();
    }
    for (const QLabel* label : panel->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text() != localized("Kasa Sağlığı")) continue;
        ++lines;
        // A plain QLabel cannot tell whether it is cut, so the width its text asks for is compared
        // with the width it got. The badge below is measured the same way.
        EXPECT_LE(label->sizeHint().width(), label->width());
    }
    EXPECT_GE(lines, 3);  // the title, the vault's name and the check time
    auto* badge = panel->findChild<QLabel*>(QStringLiteral("healthStatusBadge"));
    ASSERT_NE(badge, nullptr);
    EXPECT_LE(badge->sizeHint().width(), badge->width());
}

TEST_F(CentresPerformanceViewTest, PopulatedLook) {
    openVault(VaultVerificationStatus::verified);
    centresSetState(harness.engine(), "recentPerformanceMetrics", centresViewMetrics());
    PerformanceCenterView view(harness.performanceCentre(), harness.services);
    nuvra::testing::prepareForScreenshot(view, QSize(620, 1900));
    CENTRES_EXPECT_GOLDEN(view, "Centres/performance_populated");
}

// The records are rows of one list: a dozen of them cost no more widgets than one; the filter decides
// the rows; a row's menu copies its path and a screen reader reads the row as the card read.
TEST_F(CentresPerformanceViewTest, RecordsAreRowsOfOneList) {
    centresSetState(harness.engine(), "recentPerformanceMetrics", centresViewMetrics().mid(0, 1));
    qsizetype oneRecordWidgets = 0;
    {
        PerformanceCenterView one(harness.performanceCentre(), harness.services);
        nuvra::testing::prepareForScreenshot(one, QSize(620, 560));
        // Counted inside a scope of its own, so the first view is gone before the engine gets the
        // longer list.
        oneRecordWidgets = one.findChild<QWidget*>("performanceRecords")->findChildren<QWidget*>().size();
    }
    QList<OperationPerformanceMetric> dozen;
    // Three separate calls give twelve records with twelve ids, each kind three times.
    for (int i = 0; i < 3; ++i) dozen += centresViewMetrics();
    centresSetState(harness.engine(), "recentPerformanceMetrics", dozen);
    PerformanceCenterView view(harness.performanceCentre(), harness.services);
    nuvra::testing::prepareForScreenshot(view, QSize(620, 560));
    auto* list = view.findChild<CardListView*>("performanceRecordList");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->model()->rowCount(), 12);
    // The same number of widgets for twelve records as for one shows that a record adds none.
    EXPECT_EQ(view.findChild<QWidget*>("performanceRecords")->findChildren<QWidget*>().size(), oneRecordWidgets);

    struct FilterCase {
        PerformanceMetricFilter filter;
        int rows;
    };
    // Each of the three copies brings one health check and one opening, hence 3 and 3. The case
    // for all must stay last: the steps below need the twelve rows back, the last at index 11.
    for (const FilterCase& c : {FilterCase{PerformanceMetricFilter::health, 3}, FilterCase{PerformanceMetricFilter::opening, 3},
                                FilterCase{PerformanceMetricFilter::all, 12}}) {
        view.setSelectedFilter(c.filter);
        EXPECT_EQ(list->model()->rowCount(), c.rows) << int(c.filter);
    }
    // The list is as tall as its rows: the column scrolls, not the list.
    QCoreApplication::processEvents();
    const QModelIndex last = list->model()->index(11, 0);
    // The last row's bottom edge, in the viewport's coordinates, lies within the list's own
    // height, so no row needs scrolling inside the list.
    EXPECT_GE(list->height(), list->visualRect(last).bottom());

    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(0, 0), list->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(list->viewport(), &menuKey);
    // Sending the event returns with the menu still open, so it can be picked up as the active
    // popup and its action triggered from here.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    menu->findChild<QAction*>("copyPathAction")->trigger();
    menu->close();
    EXPECT_EQ(harness.clipboard.text(), QString::fromUtf8("/home/ayse/Masaüstü/Yeni Kasa.nv"));

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(list);
    ASSERT_TRUE(accessible);
    // Rows are painted and have no widgets to carry a name; the list itself has to offer them as
    // accessible children.
    ASSERT_GT(accessible->childCount(), 0);
    const QString spoken = accessible->child(0)->text(QAccessible::Name);
    EXPECT_TRUE(spoken.startsWith(localized("Kasa hazırlanıyor..."))) << spoken.toStdString();
    EXPECT_TRUE(spoken.endsWith(QString::fromUtf8("/home/ayse/Masaüstü/Yeni Kasa.nv"))) << spoken.toStdString();
}

}  // namespace
