/*
 * Drives the history sheet through real widgets and input events on top of a test engine. Most
 * tests put a prepared list into the engine's "operationHistory" state, build a HistoryCenterView
 * over it, and then read labels, click, type or compare a rendered picture. Rows are painted by a
 * delegate and are not widgets, so the tests find them through the model index, visualRect and
 * layoutRow. What an action did is read back from the engine's alert, the harness clipboard or the
 * store. The geometry and mouse tests first show or prepare the view, because row rectangles mean
 * something only after layout.
 */
#include <gtest/gtest.h>

#include <iostream>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "Centres/CentresViewSupport.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/Operations/OperationController.h"
#include "Views/Centres/HistoryCenterView.h"
#include "Views/Centres/HistoryListModel.h"
#include "Views/Centres/HistoryRowDelegate.h"
#include "Views/Kit/CardListView.h"
#include "Views/Kit/KitFonts.h"
#include "Views/support/GoldenImage.h"
#include "support/EnglishStringTable.h"

using namespace nuvra;

namespace {

// The age is counted back from now with a minute added, so the displayed hour count is not on a
// boundary. For hoursAgo 2 the entry is 2 * 3600 + 60 = 7260 seconds old and still reads as two
// hours while the test runs.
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

// One failed entry among three, and it is also the one without a path; tests rely on it standing
// at index 1. The path of the first entry is chosen by the caller, and "Vergi" occurs only in the
// path of the third.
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

// Varies the entries by index: multiples of 7 failed, odd ones have a path, and each is six
// minutes older than the one before. With 5000 entries the last index is 4999, which is odd and
// leaves remainder 1 when divided by 7, so it succeeded and has a path.
QList<OperationHistoryEntry> centresManyEntries(int count) {
    QList<OperationHistoryEntry> history;
    history.reserve(count);
    for (int i = 0; i < count; ++i)
        history << centresViewEntry(QByteArray::number(i).constData(),
                                    i % 7 ? OperationHistoryEntry::Status::succeeded : OperationHistoryEntry::Status::failed,
                                    "Kasa oluşturuldu", "3 öğe kasaya eklendi.",
                                    i % 2 ? std::optional<QString>(QStringLiteral("/home/ayse/k%1.nv").arg(i)) : std::nullopt,
                                    i / 10.0);
    return history;
}

class CentresHistoryViewTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so engine state, store and clipboard do not
    // carry over. As a member it also outlives the views, which are locals of the test bodies and
    // use its services.
    CentresEngineHarness harness;
    // Finds a label by object name. The result is null when no label has that name, and callers
    // use it directly, so renaming a label in the view means changing the tests too.
    QLabel* label(QWidget& view, const char* name) { return view.findChild<QLabel*>(QString::fromLatin1(name)); }
    CardListView* list(QWidget& view) { return view.findChild<CardListView*>(QStringLiteral("historyList")); }
};

TEST_F(CentresHistoryViewTest, EmptyHistoryShowsZerosAndCannotBeCleared) {
    HistoryCenterView view(harness.historyCentre(), harness.services);
    // The counters show "0" for an empty history instead of staying blank, and the message is the
    // one for no records, not the one for a filter without matches.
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
    HistoryCenterView view(harness.historyCentre(), harness.services);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Lets pending layout and resize events run before anything is measured.
    QCoreApplication::processEvents();
    for (QLabel* text : view.findChildren<QLabel*>()) {
        // Hidden labels have no meaningful size, empty ones nothing to cut off, and labels that
        // show a pixmap have no text to measure.
        if (!text->isVisible() || text->text().isEmpty() || !text->pixmap().isNull()) continue;
        SCOPED_TRACE(text->text().toStdString());
        // A wrapping label must be tall enough for its text at its present width; a single-line
        // label must be wide enough for the whole advance of the text inside its contents
        // rectangle.
        if (text->wordWrap())
            EXPECT_GE(text->height(), text->heightForWidth(text->width()));
        else
            EXPECT_LE(text->fontMetrics().horizontalAdvance(text->text()), text->contentsRect().width());
    }
    // The rows are painted: each text's place holds it whole.
    CardListView* rows = list(view);
    ASSERT_TRUE(rows);
    auto* delegate = qobject_cast<HistoryRowDelegate*>(rows->itemDelegate());
    ASSERT_TRUE(delegate);
    for (int i = 0; i < rows->model()->rowCount(); ++i) {
        const QModelIndex index = rows->model()->index(i, 0);
        const QRect rowRect = rows->visualRect(index);
        // Asks the delegate for the places of title, time and message within the card, from the
        // same content rectangle a row at this position has.
        const HistoryRowLayout parts = HistoryRowDelegate::layoutRow(index, delegate->contentRect(rowRect, index));
        const QString title = index.data(Qt::DisplayRole).toString();
        SCOPED_TRACE(title.toStdString());
        // The width is measured in the bold callout font; the check means something only while the
        // title is painted in that same font.
        EXPECT_LE(QFontMetrics(kitFont(TextStyle::callout, {.bold = true})).horizontalAdvance(title), parts.title.width());
        EXPECT_GE(parts.time.left(), parts.title.right());
        EXPECT_LE(parts.time.right(), delegate->cardRect(rowRect, index).right());
        // The rectangle is 10'000 high so that height never limits the result: boundingRect
        // returns the height the message needs when wrapped at words into the width the layout
        // gave it.
        const QRect wrapped = QFontMetrics(kitFont(TextStyle::caption))
                                  .boundingRect(QRect(0, 0, parts.message.width(), 10'000), Qt::TextWordWrap,
                                                index.data(HistoryListModel::MessageRole).toString());
        EXPECT_GE(parts.message.height(), wrapped.height());
        EXPECT_LE(parts.message.width(), rows->viewport()->width());
        EXPECT_LE(delegate->cardRect(rowRect, index).bottom(), rowRect.bottom()) << "the card stays in its row";
    }
}

// The time of a row is drawn whole at the width measured for it, however recent ("Şimdi" was cut to "Şi…").
TEST_F(CentresHistoryViewTest, EveryRowsTimeIsDrawnWhole) {
    using S = OperationHistoryEntry::Status;
    QList<OperationHistoryEntry> history;
    // Ages on both sides of the steps between units: just now, one and two minutes, just under an
    // hour, three hours and thirty hours.
    for (const double minutesAgo : {0.0, 1.0, 2.0, 59.0, 60.0 * 3, 60.0 * 30}) {
        history << centresViewEntry(QByteArray::number(history.size()).constData(), S::succeeded, "Kasa oluşturuldu",
                                    "3 öğe kasaya eklendi.", std::nullopt, 0);
        // Replaces the timestamp set by the helper, whose extra minute would hide the "just now"
        // case. One added second keeps each age past its minute mark: 59 minutes becomes 3541
        // seconds, still below the 3600 of an hour.
        history.last().timestamp = Date::now().addingSeconds(-minutesAgo * 60 - 1);
    }
    centresSetState(harness.engine(), "operationHistory", history);
    HistoryCenterView view(harness.historyCentre(), harness.services);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    CardListView* rows = list(view);
    ASSERT_TRUE(rows);
    auto* delegate = qobject_cast<HistoryRowDelegate*>(rows->itemDelegate());
    ASSERT_TRUE(delegate);
    const QFontMetrics timeFont(kitFont(TextStyle::caption2));
    for (int i = 0; i < rows->model()->rowCount(); ++i) {
        const QModelIndex index = rows->model()->index(i, 0);
        const QString time = index.data(HistoryListModel::TimeTextRole).toString();
        SCOPED_TRACE(time.toStdString());
        const HistoryRowLayout parts =
            HistoryRowDelegate::layoutRow(index, delegate->contentRect(rows->visualRect(index), index));
        // elidedText returns the string unchanged when it fits and a shortened one with an
        // ellipsis otherwise, so equality proves that nothing is cut.
        EXPECT_EQ(timeFont.elidedText(time, Qt::ElideRight, parts.time.width()), time);
    }
}

TEST_F(CentresHistoryViewTest, QueryAndFilterNarrowTheListButNotTheCounts) {
    centresSetState(harness.engine(), "operationHistory", centresViewHistory("/nowhere/x.nv"));
    HistoryCenterView view(harness.historyCentre(), harness.services);
    EXPECT_EQ(label(view, "historyTotal")->text(), "3");
    EXPECT_EQ(label(view, "historyFailed")->text(), "1");
    // Two conditions that no entry meets together: the only failed entry does not contain "vergi",
    // and the entry that does contain it succeeded.
    view.findChild<QPushButton*>("statusFilter2")->click();  // "Başarısız"
    QTest::keyClicks(view.findChild<QLineEdit*>("searchText"), "vergi");
    EXPECT_TRUE(view.filteredEntries().isEmpty());
    EXPECT_EQ(label(view, "historyEmptyText")->text(), QString::fromUtf8("Seçili filtre için kayıt bulunamadı."));
    EXPECT_EQ(label(view, "historyTotal")->text(), "3");
    // Only the status filter is reset. The typed query stays in force, which is why one entry
    // comes back and not three.
    view.findChild<QPushButton*>("statusFilter0")->click();
    ASSERT_EQ(view.filteredEntries().size(), 1);
    EXPECT_EQ(view.filteredEntries()[0].id, "3");
}

// In English the filter of every outcome reads "All", not the search scope's "Everywhere".
TEST_F(CentresHistoryViewTest, TheAllFilterReadsAllInEnglish) {
    // Created before the view and kept until the end of the test, so the English texts are in
    // place while the view builds its buttons.
    const EnglishStringTable english;
    HistoryCenterView view(harness.historyCentre(), harness.services);
    EXPECT_EQ(view.findChild<QPushButton*>("statusFilter0")->text(), "All");
}

TEST_F(CentresHistoryViewTest, ClickingARowOpensItThroughTheEngine) {
    centresSetState(harness.engine(), "operationHistory", centresViewHistory("/nowhere/x.nv"));
    HistoryCenterView view(harness.historyCentre(), harness.services);
    nuvra::testing::prepareForScreenshot(view, QSize(580, 520));
    CardListView* rows = list(view);
    ASSERT_TRUE(rows);
    const QRect row = rows->visualRect(rows->model()->index(1, 0));  // the entry without a path
    // An empty rectangle would mean that the row is not laid out or not visible, and the click
    // below would then hit nothing useful.
    ASSERT_FALSE(row.isEmpty());
    // Mouse events go to the viewport, since visualRect gives viewport coordinates. The offset of
    // 36 by 10 from the corner lands inside the row.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, row.topLeft() + QPoint(36, 10));
    ASSERT_TRUE(harness.engine().operations().appAlert());
    // An entry without a path still reacts to the click: the engine raises an alert that says so.
    // This makes the alert a proof that the click reached the engine, without opening anything on
    // the machine.
    EXPECT_EQ(harness.engine().operations().appAlert()->message, localized("Bu kayıt açılabilir bir yol içermiyor."));
    EXPECT_TRUE(view.isVisible()) << "the sheet stays open";

    // A right click on a row offers that row's menu.
    const QPoint inRow = row.topLeft() + QPoint(36, 10);
    // The event needs the same point twice, in viewport coordinates to find the row and in global
    // coordinates for placing a menu.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, inRow, rows->viewport()->mapToGlobal(inRow));
    QApplication::sendEvent(rows->viewport(), &rightClick);
    // The open menu is looked up right after sendEvent returns, so the view has to show it without
    // blocking. A menu run with exec() would hold the test inside sendEvent.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->findChild<QAction*>("openEntryAction"));
    EXPECT_FALSE(menu->findChild<QAction*>("copyPathAction")) << "the entry has no path";
    menu->close();
}

TEST_F(CentresHistoryViewTest, CopyPathPutsExactlyThePathOnTheClipboard) {
    const QString path = QString::fromUtf8("/home/ayse/Belgeler/Vergi 2026 ç.nv");
    centresSetState(harness.engine(), "operationHistory", centresViewHistory(path));
    HistoryCenterView view(harness.historyCentre(), harness.services);
    // The menu is built directly from an entry and never shown, so the test needs neither a popup
    // nor a visible window. It is deleted by hand at the end.
    QMenu* menu = view.makeContextMenu(view.filteredEntries()[0]);
    auto* copy = menu->findChild<QAction*>("copyPathAction");
    ASSERT_TRUE(copy);
    copy->trigger();
    // The path holds a space and a non-ASCII letter, so quoting, escaping or a lossy conversion on
    // the way to the clipboard would fail here.
    EXPECT_EQ(harness.clipboard.text(), path);
    QMenu* pathless = view.makeContextMenu(view.filteredEntries()[1]);
    EXPECT_FALSE(pathless->findChild<QAction*>("copyPathAction"));
    EXPECT_TRUE(pathless->findChild<QAction*>("openEntryAction"));
    delete menu;
    delete pathless;
}

TEST_F(CentresHistoryViewTest, ClearingRemovesTheStoredKeySoARestartStaysEmpty) {
    // Recorded through the history controller, not set as state, because this test is about the
    // stored key. The check that follows confirms that the key exists before clearing; without it,
    // its absence afterwards would prove nothing.
    harness.engine().history().recordHistory(OperationSummary::Kind::created, OperationHistoryEntry::Status::succeeded,
                                   "Kasa oluşturuldu", "tamam", std::nullopt, std::nullopt, std::nullopt,
                                   HistoryNotice::silent);
    ASSERT_TRUE(harness.store().contains("operationHistory"));
    HistoryCenterView view(harness.historyCentre(), harness.services);
    auto* clear = view.findChild<QPushButton*>("clearHistoryButton");
    ASSERT_TRUE(clear->isEnabled());
    clear->click();
    EXPECT_TRUE(harness.engine().history().operationHistory().isEmpty());
    EXPECT_FALSE(harness.store().contains("operationHistory"));
    // A second engine reads the history anew, so the entry must be gone from storage as well as
    // from the first engine's memory.
    EXPECT_TRUE(harness.restartedEngine()->history().operationHistory().isEmpty());
    // Gives the event loop a turn, so that an update of the button posted by the clearing can
    // arrive before its state is read.
    QTest::qWait(1);
    EXPECT_FALSE(clear->isEnabled());
}

TEST_F(CentresHistoryViewTest, PopulatedLook) {
    centresSetState(harness.engine(), "operationHistory", centresViewHistory("/home/ayse/Masaüstü/Yeni Kasa.nv"));
    HistoryCenterView view(harness.historyCentre(), harness.services);
    nuvra::testing::prepareForScreenshot(view, QSize(580, 520));
    CENTRES_EXPECT_GOLDEN(view, "Centres/history_populated");
}

TEST_F(CentresHistoryViewTest, ReturnCloses) {
    HistoryCenterView view(harness.historyCentre(), harness.services);
    nuvra::testing::prepareForScreenshot(view, QSize(580, 520));
    // The key goes to the dialog itself. Sent to the list it opens the current entry instead, and
    // the sheet stays open.
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(view.result(), QDialog::Accepted);
}

// Thousands of entries cost no widget each: the sheet has as many widgets as with three, shows in
// reasonable time and scrolls to the last entry.
TEST_F(CentresHistoryViewTest, ThousandsOfEntriesCreateNoRowWidgetsAndScroll) {
    centresSetState(harness.engine(), "operationHistory", centresViewHistory("/nowhere/x.nv"));
    // Baseline taken with three entries. The inner block destroys that view before the engine gets
    // the long history, so the two views never exist together.
    qsizetype fewWidgets = 0;
    {
        HistoryCenterView few(harness.historyCentre(), harness.services);
        nuvra::testing::prepareForScreenshot(few, QSize(580, 520));
        fewWidgets = few.findChildren<QWidget*>().size();
    }
    centresSetState(harness.engine(), "operationHistory", centresManyEntries(5000));
    QElapsedTimer shown;
    // Started before the view is constructed, so the figure covers building the model and widgets
    // as well as the first layout and rendering.
    shown.start();
    HistoryCenterView view(harness.historyCentre(), harness.services);
    nuvra::testing::prepareForScreenshot(view, QSize(580, 520));
    const qint64 milliseconds = shown.elapsed();
    // The time goes into the test report and the console for comparison between runs. What decides
    // the result is the widget count, which does not depend on the speed of the machine.
    RecordProperty("showMilliseconds", int(milliseconds));
    std::cout << "5000 history entries shown in " << milliseconds << " ms with "
              << view.findChildren<QWidget*>().size() << " widgets\n";
    EXPECT_EQ(view.findChildren<QWidget*>().size(), fewWidgets);
    EXPECT_EQ(label(view, "historyTotal")->text(), "5000");

    CardListView* rows = list(view);
    ASSERT_EQ(rows->model()->rowCount(), 5000);
    // Two hundred pages down from the top, each painted: the rows scroll by the keyboard.
    QElapsedTimer scrolled;
    scrolled.start();
    for (int page = 0; page < 200; ++page) {
        QTest::keyClick(rows, Qt::Key_PageDown);
        // repaint() paints at once, whereas update() would only schedule it and let many pages
        // merge into one paint. This way the time printed below includes the painting of each
        // page.
        rows->viewport()->repaint();
    }
    std::cout << "200 pages scrolled and painted in " << scrolled.elapsed() << " ms\n";
    // 200 key presses that end beyond row 200 show that a press moves on by more than one row on
    // average, as paging should.
    EXPECT_GT(rows->currentIndex().row(), 200);
    EXPECT_GT(rows->verticalScrollBar()->value(), 0);
    rows->scrollToBottom();
    QCoreApplication::processEvents();
    // Without a range above zero the next comparison would hold trivially, as 0 equals 0 in a list
    // that cannot scroll.
    EXPECT_GT(rows->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(rows->verticalScrollBar()->value(), rows->verticalScrollBar()->maximum());
    // A point 30 pixels above the lower edge of the viewport must fall into the last row, index
    // 4999, once the list is scrolled to its end.
    const QModelIndex last = rows->indexAt(QPoint(40, rows->viewport()->height() - 30));
    EXPECT_EQ(last.row(), 4999);
    // The last row still opens its own entry.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(last).topLeft() + QPoint(36, 10));
    ASSERT_TRUE(harness.engine().operations().appAlert());
}

// The keyboard reaches what the mouse does: Return opens the current entry without closing the sheet,
// the menu key opens the row's menu; a screen reader reads each row as the card read.
TEST_F(CentresHistoryViewTest, KeyboardAndScreenReaderReachEveryRow) {
    centresSetState(harness.engine(), "operationHistory", centresViewHistory("/nowhere/x.nv"));
    HistoryCenterView view(harness.historyCentre(), harness.services);
    nuvra::testing::prepareForScreenshot(view, QSize(580, 520));
    CardListView* rows = list(view);
    rows->setFocus();
    rows->setCurrentIndex(rows->model()->index(0, 0));
    // Moves from the first entry, which has a path, to the second, which has none, so opening it
    // gives the alert checked below.
    QTest::keyClick(rows, Qt::Key_Down);
    ASSERT_EQ(rows->currentIndex().row(), 1);
    QTest::keyClick(rows, Qt::Key_Return);
    ASSERT_TRUE(harness.engine().operations().appAlert()) << "the entry without a path was opened";
    // The list must consume Return. If the key went on to the dialog, it would accept and close
    // the sheet.
    EXPECT_NE(view.result(), QDialog::Accepted);
    EXPECT_TRUE(view.isVisible()) << "the sheet stays open";

    // Back to the entry with a path, since only such an entry offers the copy action. The keyboard
    // event that follows carries a point of 0, 0 as it comes from no pointer.
    QTest::keyClick(rows, Qt::Key_Up);
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(0, 0), rows->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(rows->viewport(), &menuKey);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    auto* copy = menu->findChild<QAction*>("copyPathAction");
    ASSERT_TRUE(copy) << "the first entry has a path";
    copy->trigger();
    menu->close();
    EXPECT_EQ(harness.clipboard.text(), "/nowhere/x.nv");

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(rows);
    ASSERT_TRUE(accessible);
    QStringList spoken;
    // Collects the accessible name of each child, which is the text a screen reader speaks for a
    // row.
    for (int i = 0; i < accessible->childCount(); ++i) spoken << accessible->child(i)->text(QAccessible::Name);
    // Title, age, message and path in reading order, joined by commas. The age is "2 sa önce"
    // because the first entry is 7260 seconds old. The search is by containment, so the test does
    // not fix which child index holds the row.
    const QString first = QStringList{localized("Kasa oluşturuldu"), localizedFormat("%d sa önce", 2),
                                      localized("3 öğe kasaya eklendi."), "/nowhere/x.nv"}
                              .join(", ");
    EXPECT_TRUE(spoken.contains(first)) << spoken.join(" | ").toStdString();
}

}  // namespace
