// The empty drop zone's recent vaults and looks, and the secure notes panel.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

#include "Engine/Creation/CreationController.h"
#include "Engine/EngineFixture.h"
#include "Engine/Session/SessionController.h"
#include "Views/Browser/EmptyDropZoneView.h"
#include "Views/Browser/SecureNotesPanel.h"
#include "Views/Kit/SymbolLabel.h"
#include "Views/support/GoldenImage.h"
#include "support/CreationControllerTestPeer.h"
#include "support/EnglishStringTable.h"
#include "support/HistoryControllerTestPeer.h"
#include "support/SessionControllerTestPeer.h"
#include "support/TabFocus.h"

namespace nuvra {
namespace {

// Drives the empty drop zone and the secure notes panel as live widgets over a test engine. State
// enters in two ways: through clicks and typing on the widgets, and through test peers that set
// recent vaults, notes or the inactivity lock directly on the controllers. The tests then compare
// what the widget shows with what the controller holds. SetUp makes a new engine for each test,
// and a view must be built after it because it takes the engine's controllers.
class DropZoneAndNotesTest : public testing::EngineFixture {
protected:
    // Replaces the whole list, so a count of 0 empties it. Vault i is dated 1000 - i seconds,
    // which makes vault 0 the newest; its name carries an ampersand to test the button text.
    void setRecentVaults(int count) {
        QList<RecentVault> vaults;
        for (int i = 0; i < count; ++i)
            vaults.append({QStringLiteral("/kasalar/k%1.nv").arg(i), QStringLiteral("Kasa %1 & Co").arg(i),
                           Date::fromReferenceSeconds(1000 - i), std::nullopt});
        HistoryControllerTestPeer::setRecentVaults(engine->history(), vaults);
        // Lets the drop zone take in the new list before the caller looks at its buttons.
        QApplication::processEvents();
    }
    void SetUp() override {
        // The base fixture has to be set up before makeEngine() is called.
        EngineFixture::SetUp();
        engine = &makeEngine();
    }
    // Points to the engine that makeEngine() returned by reference; nothing here deletes it.
    ArchiveEngine* engine = nullptr;
};

TEST_F(DropZoneAndNotesTest, DropZoneShowsTheThreeNewestAndAsksToOpenOne) {
    EmptyDropZoneView zone(engine->history(), engine->session());
    testing::prepareForScreenshot(zone, QSize(560, 360));
    EXPECT_TRUE(zone.recentButtons().isEmpty());
    EXPECT_FALSE(zone.findChild<QWidget*>("dropZone.recents")->isVisible());
    EXPECT_MATCHES_GOLDEN(zone, "Browser/dropzone_resting");

    setRecentVaults(4);
    // Four vaults were given, so the oldest, "Kasa 3 & Co", gets no button. The size is asserted
    // first because the lines below index into the list.
    ASSERT_EQ(zone.recentButtons().size(), 3);
    // Qt reads a single ampersand in a button's text as the mark of a shortcut letter, so the name
    // has to be doubled to show one.
    EXPECT_EQ(zone.recentButtons()[0]->text(), QStringLiteral("Kasa 0 && Co"));  // shown as "Kasa 0 & Co"
    EXPECT_EQ(zone.recentButtons()[2]->text(), QStringLiteral("Kasa 2 && Co"));
    zone.recentButtons()[1]->click();
    // The click leaves a request in the session controller; the path need not exist for this
    // check.
    EXPECT_EQ(engine->session().pendingOpenURL(), QStringLiteral("/kasalar/k1.nv"));

    auto* title = zone.findChild<QLabel*>("main.empty.title");
    EXPECT_EQ(title->text(), QStringLiteral("Dosya veya klasör ekleyin"));
    // The title changes within the call itself; events are processed afterwards for the picture.
    zone.setTargeted(true);
    EXPECT_EQ(title->text(), QStringLiteral("Bırakın..."));
    QApplication::processEvents();
    EXPECT_MATCHES_GOLDEN(zone, "Browser/dropzone_targeted");
    zone.setTargeted(false);
    EXPECT_EQ(title->text(), QStringLiteral("Dosya veya klasör ekleyin"));
    setRecentVaults(0);
    EXPECT_TRUE(zone.recentButtons().isEmpty());
}

// The icon's circle is 68 pixels across in both looks; only the symbol on it changes size.
TEST_F(DropZoneAndNotesTest, DropZoneIconCircleKeepsItsSizeWhateverTheSymbol) {
    EmptyDropZoneView zone(engine->history(), engine->session());
    testing::prepareForScreenshot(zone, QSize(560, 360));
    auto* icon = zone.findChild<SymbolLabel*>();
    ASSERT_NE(icon, nullptr);
    // The second false checks the way back, so a size left over from the targeted look would be
    // noticed.
    for (const bool targeted : {false, true, false}) {
        SCOPED_TRACE(targeted ? "targeted" : "resting");
        zone.setTargeted(targeted);
        QApplication::processEvents();
        EXPECT_EQ(icon->size(), QSize(68, 68));
        // The device-independent size keeps the check valid on scaled screens: at a ratio of 2 the
        // 34-point symbol is a pixmap 68 pixels wide.
        EXPECT_EQ(icon->pixmap().deviceIndependentSize().toSize(), targeted ? QSize(34, 34) : QSize(32, 32));
    }
}

TEST_F(DropZoneAndNotesTest, NotesPanelCountsCharactersAndLocks) {
    SecureNotesPanel panel(engine->creation(), engine->session());
    testing::prepareForScreenshot(panel, QSize(300, 200));
    auto* editor = panel.findChild<QPlainTextEdit*>("secureNotes.editor");
    auto* count = panel.findChild<QLabel*>("secureNotes.count");
    EXPECT_EQ(count->text(), QStringLiteral("0 kr"));
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("ab"));
    // Typing reaches the controller at once, with no save step between.
    EXPECT_EQ(engine->creation().secureNotes(), QStringLiteral("ab"));
    // A letter with a combining mark and an emoji with a skin-tone modifier are one character each.
    editor->insertPlainText(QStringLiteral("e\u0301\U0001F44D\U0001F3FD"));
    EXPECT_EQ(engine->creation().secureNotes(), QStringLiteral("abe\u0301\U0001F44D\U0001F3FD"));
    // "ab" gives 2, the accented letter 1 and the emoji 1. Counting UTF-16 units would give 8, as
    // each of the last two takes more than one.
    EXPECT_EQ(count->text(), QStringLiteral("4 kr"));

    // Sets the lock directly, so the test need not wait for real inactivity.
    SessionControllerTestPeer::setIsLockedByInactivity(*engine, true);
    EXPECT_FALSE(editor->isEnabled());
    EXPECT_TRUE(panel.findChild<QWidget*>("secureNotes.locked")->isVisible());
    // The keys are sent straight to the disabled editor, and the notes must not change.
    QTest::keyClicks(editor, QStringLiteral("zz"));
    EXPECT_EQ(engine->creation().secureNotes(), QStringLiteral("abe\u0301\U0001F44D\U0001F3FD"));
    SessionControllerTestPeer::setIsLockedByInactivity(*engine, false);
    EXPECT_TRUE(editor->isEnabled());
    EXPECT_FALSE(panel.findChild<QWidget*>("secureNotes.locked")->isVisible());
}

// The English count names its unit in full, one or many.
TEST_F(DropZoneAndNotesTest, NotesPanelCountsCharactersInEnglishWithThePlural) {
    // Declared before the panel so that the English table is in place when the panel builds its
    // texts and is still there when it is destroyed.
    EnglishStringTable english;
    SecureNotesPanel panel(engine->creation(), engine->session());
    testing::prepareForScreenshot(panel, QSize(300, 200));
    auto* count = panel.findChild<QLabel*>("secureNotes.count");
    auto* editor = panel.findChild<QPlainTextEdit*>("secureNotes.editor");
    // Zero and many take the plural, one the singular. The last note states its own length; its
    // three Turkish letters take two bytes each in UTF-8, so a byte count would show 37.
    const struct {
        QString note;
        QString shown;
    } cases[] = {{QString(), QStringLiteral("0 characters")},
                 {QStringLiteral("a"), QStringLiteral("1 character")},
                 {QStringLiteral("Doğum şehri ve ilk okulun adı: 34!"), QStringLiteral("34 characters")}};
    for (const auto& c : cases) {
        // Replaces the whole text, so the cases do not add up.
        editor->setPlainText(c.note);
        EXPECT_EQ(count->text(), c.shown);
    }
}

// Each symbol of the panel keeps apart from the words beside it: the title's and the lock line's.
TEST_F(DropZoneAndNotesTest, NotesPanelSymbolsKeepApartFromTheirWords) {
    SecureNotesPanel panel(engine->creation(), engine->session());
    // Locked before the panel is shown, because the lock line must be visible for its gap to be
    // measured.
    SessionControllerTestPeer::setIsLockedByInactivity(*engine, true);
    testing::prepareForScreenshot(panel, QSize(300, 200));
    const struct {
        const char* symbol;
        const char* words;
    } rows[] = {{"secureNotes.symbol", "secureNotes.title"}, {"secureNotes.lockedSymbol", "secureNotes.lockedText"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.words);
        auto* symbol = panel.findChild<SymbolLabel*>(QString::fromLatin1(row.symbol));
        auto* words = panel.findChild<QLabel*>(QString::fromLatin1(row.words));
        ASSERT_TRUE(symbol && words);
        ASSERT_TRUE(symbol->isVisible() && words->isVisible());
        // The gap runs from the symbol's right edge to the left edge of the words. Both are mapped
        // to the panel, since positions relative to different parents could not be subtracted. A
        // symbol ending at 20 needs its words at 24 or later.
        EXPECT_GE(words->mapTo(&panel, QPoint(0, 0)).x() - symbol->mapTo(&panel, QPoint(symbol->width(), 0)).x(), 4);
    }
}

TEST_F(DropZoneAndNotesTest, TabMovesFocusOutOfTheNotesWithoutTyping) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // Qt's default tab order follows creation, so the two buttons are made on either side of the
    // panel to be its neighbours.
    auto* before = new QPushButton(QStringLiteral("önce"), &window);
    auto* panel = new SecureNotesPanel(engine->creation(), engine->session(), &window);
    auto* after = new QPushButton(QStringLiteral("sonra"), &window);
    layout->addWidget(before);
    layout->addWidget(panel);
    layout->addWidget(after);
    window.show();
    QApplication::setActiveWindow(&window);
    // Keyboard focus works in the active window, so the test stops here if activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* editor = panel->findChild<QPlainTextEdit*>("secureNotes.editor");
    nuvra::testing::CreationControllerTestPeer::setSecureNotes(engine->creation(), QStringLiteral("not"));
    testsupport::expectTabLeavesTheControl(
        editor, before, after, [] {},
        [&] {
            // A Tab typed into the text would show up in the editor and, through it, in the
            // controller, so both are compared.
            EXPECT_EQ(editor->toPlainText(), QStringLiteral("not"));
            EXPECT_EQ(engine->creation().secureNotes(), QStringLiteral("not"));
        });
}

TEST_F(DropZoneAndNotesTest, UndoNeverBringsAnotherVaultsNotesBack) {
    SecureNotesPanel panel(engine->creation(), engine->session());
    auto* editor = panel.findChild<QPlainTextEdit*>("secureNotes.editor");
    nuvra::testing::CreationControllerTestPeer::setSecureNotes(
        engine->creation(), QStringLiteral("birinci kasanın notu"));  // a vault opened
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("birinci kasanın notu"));
    editor->moveCursor(QTextCursor::End);
    // Makes a real edit, so that the editor has an undo step that could survive the change of
    // vault.
    editor->insertPlainText(QStringLiteral(" ek"));
    nuvra::testing::CreationControllerTestPeer::setSecureNotes(engine->creation(), QString());  // the vault closed
    nuvra::testing::CreationControllerTestPeer::setSecureNotes(engine->creation(),
                                                               QStringLiteral("ikinci"));  // another opened
    // Text loaded from the controller must also clear the undo history. A step left behind would
    // put the first vault's words into the editor, and each edit there is written to the notes now
    // open.
    EXPECT_FALSE(editor->document()->isUndoAvailable());
    // Called although nothing is available, to show that it changes neither side.
    editor->undo();
    EXPECT_EQ(engine->creation().secureNotes(), QStringLiteral("ikinci"));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("ikinci"));
}

}  // namespace
}  // namespace nuvra
