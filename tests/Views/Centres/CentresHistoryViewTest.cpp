#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "Centres/CentresViewSupport.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/Operations/OperationController.h"
#include "Views/Centres/HistoryCenterView.h"
#include "Views/support/GoldenImage.h"

using namespace nuvra;

namespace {

OperationHistoryEntry centresViewEntry(const char* id, OperationHistoryEntry::Status status, const char* title,
                                       const char* message, std::optional<QString> path, double hoursAgo,
                                       OperationSummary::Kind kind = OperationSummary::Kind::created) {
    OperationHistoryEntry entry;
    entry.id = QString::fromUtf8(id);
    entry.kind = kind;
    entry.status = status;
    entry.title = QString::fromUtf8(title);
    entry.message = QString::fromUtf8(message);
    entry.path = std::move(path);
    entry.timestamp = Date::now().addingSeconds(-hoursAgo * 3600 - 60);
    return entry;
}

QList<OperationHistoryEntry> centresViewHistory(const QString& existing) {
    using S = OperationHistoryEntry::Status;
    return {
        centresViewEntry("1", S::succeeded, "Kasa oluşturuldu", "3 öğe kasaya eklendi.", existing, 2),
        centresViewEntry("2", S::failed, "Kasa açılamadı", "Parola yanlış.", std::nullopt, 5,
                         OperationSummary::Kind::opened),
        centresViewEntry("3", S::succeeded, "Sağlık kontrolü tamamlandı", "Kasa doğrulandı.",
                         QString("/home/ayse/Belgeler/Vergi 2026.nv"), 30, OperationSummary::Kind::healthChecked),
    };
}

class CentresHistoryViewTest : public ::testing::Test {
protected:
    CentresEngineHarness harness;
    QLabel* label(QWidget& view, const char* name) { return view.findChild<QLabel*>(QString::fromLatin1(name)); }
};

}  // namespace

TEST_F(CentresHistoryViewTest, EmptyHistoryShowsZerosAndCannotBeCleared) {
    HistoryCenterView view(harness.engine(), harness.services);
    EXPECT_EQ(label(view, "historyTotal")->text(), "0");
    EXPECT_EQ(label(view, "historyFailed")->text(), "0");
    EXPECT_EQ(label(view, "historyEmptyText")->text(), QString::fromUtf8("Henüz işlem kaydı oluşmadı."));
    EXPECT_FALSE(view.findChild<QPushButton*>("clearHistoryButton")->isEnabled());
    nuvra::testing::prepareForScreenshot(view, QSize(580, 520));
    CENTRES_EXPECT_GOLDEN(view, "Centres/history_empty");
}

// At the sheet's opening size every text of the history centre shows whole: a line either fits its width
// or wraps at words into the height it needs.
TEST_F(CentresHistoryViewTest, EveryTextShowsWholeAtTheOpeningSize) {
    centresSetState(harness.engine(), "operationHistory", centresViewHistory(QStringLiteral("/tmp/a.nv")));
    HistoryCenterView view(harness.engine(), harness.services);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
    for (QLabel* text : view.findChildren<QLabel*>()) {
        if (!text->isVisible() || text->text().isEmpty() || !text->pixmap().isNull()) continue;
        SCOPED_TRACE(text->text().toStdString());
        if (text->wordWrap())
            EXPECT_GE(text->height(), text->heightForWidth(text->width()));
        else
            EXPECT_LE(text->fontMetrics().horizontalAdvance(text->text()), text->contentsRect().width());
    }
}

TEST_F(CentresHistoryViewTest, QueryAndFilterNarrowTheListButNotTheCounts) {
    centresSetState(harness.engine(), "operationHistory", centresViewHistory("/nowhere/x.nv"));
    HistoryCenterView view(harness.engine(), harness.services);
    EXPECT_EQ(label(view, "historyTotal")->text(), "3");
    EXPECT_EQ(label(view, "historyFailed")->text(), "1");
    view.findChild<QPushButton*>("statusFilter2")->click();  // "Başarısız"
    QTest::keyClicks(view.findChild<QLineEdit*>("searchText"), "vergi");
    EXPECT_TRUE(view.filteredEntries().isEmpty());
    EXPECT_EQ(label(view, "historyEmptyText")->text(), QString::fromUtf8("Seçili filtre için kayıt bulunamadı."));
    EXPECT_EQ(label(view, "historyTotal")->text(), "3");
    view.findChild<QPushButton*>("statusFilter0")->click();
    ASSERT_EQ(view.filteredEntries().size(), 1);
    EXPECT_EQ(view.filteredEntries()[0].id, "3");
}

TEST_F(CentresHistoryViewTest, ClickingARowOpensItThroughTheEngine) {
    centresSetState(harness.engine(), "operationHistory", centresViewHistory("/nowhere/x.nv"));
    HistoryCenterView view(harness.engine(), harness.services);
    nuvra::testing::prepareForScreenshot(view, QSize(580, 520));
    QWidget* row = view.findChild<QWidget*>("historyEntry1");  // the entry without a path
    ASSERT_TRUE(row);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_TRUE(harness.engine().operations().appAlert());
    EXPECT_EQ(harness.engine().operations().appAlert()->message, localized("Bu kayıt açılabilir bir yol içermiyor."));
    EXPECT_TRUE(view.isVisible()) << "the sheet stays open";
}

TEST_F(CentresHistoryViewTest, CopyPathPutsExactlyThePathOnTheClipboard) {
    const QString path = QString::fromUtf8("/home/ayse/Belgeler/Vergi 2026 ç.nv");
    centresSetState(harness.engine(), "operationHistory", centresViewHistory(path));
    HistoryCenterView view(harness.engine(), harness.services);
    QMenu* menu = view.makeContextMenu(view.filteredEntries()[0]);
    auto* copy = menu->findChild<QAction*>("copyPathAction");
    ASSERT_TRUE(copy);
    copy->trigger();
    EXPECT_EQ(harness.clipboard.text(), path);
    QMenu* pathless = view.makeContextMenu(view.filteredEntries()[1]);
    EXPECT_FALSE(pathless->findChild<QAction*>("copyPathAction"));
    EXPECT_TRUE(pathless->findChild<QAction*>("openEntryAction"));
    delete menu;
    delete pathless;
}

TEST_F(CentresHistoryViewTest, ClearingRemovesTheStoredKeySoARestartStaysEmpty) {
    harness.engine().recordHistory(OperationSummary::Kind::created, OperationHistoryEntry::Status::succeeded,
                                   "Kasa oluşturuldu", "tamam", std::nullopt, std::nullopt, std::nullopt,
                                   ArchiveEngine::HistoryNotice::silent);
    ASSERT_TRUE(harness.store().contains("operationHistory"));
    HistoryCenterView view(harness.engine(), harness.services);
    auto* clear = view.findChild<QPushButton*>("clearHistoryButton");
    ASSERT_TRUE(clear->isEnabled());
    clear->click();
    EXPECT_TRUE(harness.engine().history().operationHistory().isEmpty());
    EXPECT_FALSE(harness.store().contains("operationHistory"));
    EXPECT_TRUE(harness.restartedEngine()->history().operationHistory().isEmpty());
    QTest::qWait(1);
    EXPECT_FALSE(clear->isEnabled());
}

TEST_F(CentresHistoryViewTest, PopulatedLook) {
    centresSetState(harness.engine(), "operationHistory", centresViewHistory("/home/ayse/Masaüstü/Yeni Kasa.nv"));
    HistoryCenterView view(harness.engine(), harness.services);
    nuvra::testing::prepareForScreenshot(view, QSize(580, 520));
    CENTRES_EXPECT_GOLDEN(view, "Centres/history_populated");
}

TEST_F(CentresHistoryViewTest, ReturnCloses) {
    HistoryCenterView view(harness.engine(), harness.services);
    nuvra::testing::prepareForScreenshot(view, QSize(580, 520));
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(view.result(), QDialog::Accepted);
}
