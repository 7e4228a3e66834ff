/*
 * Checks the small building blocks the views share: colour mapping, refresh batching, layout
 * clearing, labels, dividers, the framed centre dialog and sheets. The tests have no state in
 * common; each builds its own widgets and asks them for real Qt properties such as palette,
 * parent, layout items or geometry. Work that Qt postpones is driven by hand, so a test looks at
 * the state before the event loop runs, pumps the loop, and looks again. FilledLayout and
 * SampleCentre are the fixtures for the clearing and centre tests.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "Views/Kit/CentreFrame.h"
#include "Views/Kit/Divider.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/LayoutClearing.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/RefreshCoalescer.h"
#include "Views/Kit/SheetPresenter.h"
#include "Views/Kit/StateTint.h"

namespace nuvra {
namespace {

TEST(KitTint, EveryTintHasOneColourRole) {
    const struct {
        StateTint tint;
        ColorRole role;
    } cases[] = {
        {StateTint::primary, ColorRole::primaryText}, {StateTint::secondary, ColorRole::secondaryText},
        {StateTint::accent, ColorRole::accent},       {StateTint::red, ColorRole::red},
        {StateTint::orange, ColorRole::orange},       {StateTint::green, ColorRole::green},
        {StateTint::blue, ColorRole::blue},           {StateTint::purple, ColorRole::purple},
        {StateTint::mint, ColorRole::mint},           {StateTint::teal, ColorRole::teal},
    };
    // The streamed number is the tint's enumerator value, which tells the failing row apart from
    // the others.
    for (const auto& c : cases) EXPECT_EQ(colorRole(c.tint), c.role) << int(c.tint);
}

TEST(KitTint, ARecordsColourKeepsItsHueAsATint) {
    // Both sides end in a ColorRole, so the detour through stateTint must land on the role the
    // colour has directly.
    for (SystemColor color : {SystemColor::accent, SystemColor::red, SystemColor::orange, SystemColor::green,
                              SystemColor::mint, SystemColor::teal, SystemColor::blue, SystemColor::purple})
        EXPECT_EQ(colorRole(stateTint(color)), colorRole(color)) << int(color);
}

TEST(KitRefreshCoalescer, ABurstOfNotificationsRefreshesOnceWhenTheLoopComesBack) {
    QObject view;
    int refreshes = 0;
    auto* coalescer = new RefreshCoalescer(&view, [&] { ++refreshes; });
    // All hundred calls fall in one turn of the loop, so they must collapse into the single
    // refresh counted after processEvents.
    for (int i = 0; i < 100; ++i) coalescer->schedule();
    EXPECT_EQ(refreshes, 0) << "nothing is redrawn inside the burst";
    EXPECT_TRUE(coalescer->isPending());
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(coalescer->isPending());
    // Scheduling again shows that the first refresh cleared the pending state; if it stayed set,
    // this request would be swallowed and the count would stay at 1.
    coalescer->schedule();
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshes, 2) << "a later turn refreshes again";
}

TEST(KitRefreshCoalescer, AChangeDuringTheRefreshGetsARefreshOfItsOwn) {
    QObject view;
    int refreshes = 0;
    // Declared before it is assigned because the callback captures the variable by reference and
    // calls schedule on it. The callback first runs from the event loop, when the pointer is
    // already set.
    RefreshCoalescer* coalescer = nullptr;
    coalescer = new RefreshCoalescer(&view, [&] {
        // Only the first refresh asks for another. Without the condition every refresh would queue
        // the next and the count would have no fixed end.
        if (++refreshes == 1) coalescer->schedule();
    });
    coalescer->schedule();
    // Two turns are pumped, so the count is 2 whether the request made inside the first refresh is
    // delivered in the same turn or the following one.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshes, 2);
}

TEST(KitRefreshCoalescer, AViewThatIsGoneIsNeverCalled) {
    int refreshes = 0;
    // Held by pointer so that the view can be destroyed between the request and the turn that
    // would have served it.
    auto view = std::make_unique<QObject>();
    auto* coalescer = new RefreshCoalescer(view.get(), [&] { ++refreshes; });
    coalescer->schedule();
    view.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshes, 0);
}

// A shown widget whose layout holds a label, a nested row with a button and a stretch, and a final
// stretch, so clearing meets widgets, a sublayout and spacers. The QPointers turn null when their
// widget is deleted, which is how the tests see a deletion. The host is declared first because the
// layout's initialiser needs it.
struct FilledLayout {
    QWidget host;
    QVBoxLayout* layout = new QVBoxLayout(&host);
    QPointer<QLabel> top = new QLabel(QStringLiteral("top"));
    QPointer<QPushButton> nested = new QPushButton(QStringLiteral("nested"));

    FilledLayout() {
        layout->addWidget(top);
        auto* row = new QHBoxLayout;
        row->addWidget(nested);
        row->addStretch(1);
        // Attaching the row also makes the host the parent of the button inside it; until then the
        // row has no widget to give it.
        layout->addLayout(row);
        layout->addStretch(1);
        // Shown so that the children are visible, otherwise the later check that they were hidden
        // would pass for no reason.
        host.show();
    }
};

TEST(KitClearLayout, RemovesEveryItemAndDeletesTheWidgetsNestedOnesToo) {
    FilledLayout filled;
    // No event loop turn follows, so the null pointers below prove that the default removal
    // deletes at once.
    clearLayout(filled.layout);
    EXPECT_EQ(filled.layout->count(), 0);
    EXPECT_TRUE(filled.top.isNull());
    EXPECT_TRUE(filled.nested.isNull());
}

TEST(KitClearLayout, WidgetsThatMayBeHandlingASignalGoWhenTheLoopComesBack) {
    FilledLayout filled;
    clearLayout(filled.layout, WidgetRemoval::later);
    EXPECT_EQ(filled.layout->count(), 0);
    // These two stop the test on failure because the lines after them dereference the pointers.
    ASSERT_FALSE(filled.top.isNull());
    ASSERT_FALSE(filled.nested.isNull());
    EXPECT_FALSE(filled.top->isVisible());
    EXPECT_FALSE(filled.nested->isVisible());
    // processEvents does not deliver deferred deletions by itself, so they are sent explicitly;
    // the null receiver means those of every object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(filled.top.isNull());
    EXPECT_TRUE(filled.nested.isNull());
}

TEST(KitPlainLabel, ShowsMarkupAsTextInItsStyleAndColour) {
    QWidget parent;
    const QString data = QStringLiteral("<b>Vergi & Fatura</b>");
    QLabel* bare = makePlainLabel(data, &parent);
    EXPECT_EQ(bare->parentWidget(), &parent);
    EXPECT_EQ(bare->textFormat(), Qt::PlainText);
    EXPECT_EQ(bare->text(), data);
    // Qt sets this attribute when a widget is given a palette of its own, so an unset one means
    // the colour still follows the parent.
    EXPECT_FALSE(bare->testAttribute(Qt::WA_SetPalette)) << "no colour asked, the inherited one stays";

    QLabel* styled = makePlainLabel(data, TextStyle::caption2, ColorRole::secondaryText, {.bold = true}, &parent);
    EXPECT_EQ(styled->textFormat(), Qt::PlainText);
    EXPECT_EQ(styled->font(), kitFont(TextStyle::caption2, QApplication::font(styled), {.bold = true}));
    // The expected colour is resolved against the parent's palette, since the label's own has
    // already been changed.
    EXPECT_EQ(styled->palette().color(QPalette::WindowText), kitColor(ColorRole::secondaryText, parent.palette()));

    QLabel* uncoloured = makePlainLabel(data, TextStyle::headline);
    EXPECT_FALSE(uncoloured->testAttribute(Qt::WA_SetPalette));
    EXPECT_EQ(uncoloured->font(), kitFont(TextStyle::headline, QApplication::font(uncoloured)));
    // Made without a parent, so nothing else would delete it.
    delete uncoloured;
}

TEST(KitDivider, SunkenBetweenRegionsHairlineBetweenBands) {
    QWidget parent;
    std::unique_ptr<QFrame> sunken(makeDivider(DividerLook::sunken));
    EXPECT_EQ(sunken->frameShape(), QFrame::HLine);
    EXPECT_EQ(sunken->frameShadow(), QFrame::Sunken);
    QFrame* hairline = makeDivider(DividerLook::hairline, &parent);
    EXPECT_EQ(hairline->parentWidget(), &parent);
    EXPECT_EQ(hairline->frameShape(), QFrame::HLine);
    EXPECT_EQ(hairline->frameShadow(), QFrame::Plain);
    EXPECT_EQ(hairline->maximumHeight(), 1);
    EXPECT_EQ(hairline->palette().color(QPalette::WindowText), kitColor(ColorRole::separator));
}

// A minimal centre that calls the frame's building methods once each. The order of the calls is
// the order on screen. The spacings 5 and 7 differ so that the test can tell the band column from
// the content.
class SampleCentre : public CentreFrame {
public:
    explicit SampleCentre(int leadingButtons)
        : CentreFrame({QStringLiteral("speedometer"), ColorRole::accent, QStringLiteral("Örnek Merkez"),
                       QStringLiteral("Açıklama")}) {
        auto* band = new QLabel(QStringLiteral("band"));
        band->setObjectName(QStringLiteral("band"));
        addBand(band);
        bandColumn = addBandColumn(5);
        content = addScrollingContent(QStringLiteral("sampleContent"), 7);
        QList<QPushButton*> leading;
        for (int i = 0; i < leadingButtons; ++i)
            leading << makeCentreButton("Kapat", QStringLiteral("leading%1").arg(i));
        addFooter(leading);
    }
    QVBoxLayout* bandColumn = nullptr;
    QVBoxLayout* content = nullptr;
};

TEST(KitCentreFrame, HeaderBandsContentAndFooterStandInOrder) {
    for (int leading : {0, 1, 2}) {
        SCOPED_TRACE(leading);
        SampleCentre centre(leading);
        EXPECT_EQ(centre.windowTitle(), QStringLiteral("Örnek Merkez"));
        auto* layout = qobject_cast<QVBoxLayout*>(centre.layout());
        ASSERT_TRUE(layout);
        // header, hairline, band, hairline, column band, hairline, content, hairline, footer
        ASSERT_EQ(layout->count(), 9);
        // Hairlines take the odd positions and the parts the even ones. The number of leading
        // buttons changes only the footer's own layout, so these positions hold for 0, 1 and 2.
        for (int hairline : {1, 3, 5, 7}) EXPECT_TRUE(qobject_cast<QFrame*>(layout->itemAt(hairline)->widget()));
        EXPECT_EQ(layout->itemAt(2)->widget()->objectName(), QStringLiteral("band"));
        EXPECT_EQ(centre.bandColumn->parentWidget(), layout->itemAt(4)->widget());
        EXPECT_EQ(centre.bandColumn->spacing(), 5);
        EXPECT_EQ(centre.bandColumn->contentsMargins(), QMargins(16, 16, 16, 16));
        auto* scroll = qobject_cast<QScrollArea*>(layout->itemAt(6)->widget());
        ASSERT_TRUE(scroll);
        EXPECT_EQ(scroll->objectName(), QStringLiteral("sampleContent"));
        EXPECT_EQ(layout->stretch(6), 1) << "the content takes the height the sheet has";
        EXPECT_EQ(centre.content->spacing(), 7);
        EXPECT_EQ(centre.content->parentWidget(), scroll->widget());
        QLayout* footer = layout->itemAt(8)->layout();
        ASSERT_TRUE(footer);
        // The two extra items are the spacer and the close button. With 2 leading buttons the
        // footer holds 4 items: buttons at 0 and 1, the spacer at 2, the close button at 3.
        ASSERT_EQ(footer->count(), leading + 2);
        for (int i = 0; i < leading; ++i)
            EXPECT_EQ(footer->itemAt(i)->widget()->objectName(), QStringLiteral("leading%1").arg(i));
        EXPECT_TRUE(footer->itemAt(leading)->spacerItem());
        auto* close = qobject_cast<QPushButton*>(footer->itemAt(leading + 1)->widget());
        ASSERT_TRUE(close);
        EXPECT_EQ(close->objectName(), QStringLiteral("closeButton"));
        EXPECT_TRUE(close->isDefault());
        // A push button in a dialog is autoDefault unless told otherwise, and would take over
        // Return when focused. Turning that off keeps Return on the close button.
        for (int i = 0; i < leading; ++i)
            EXPECT_FALSE(qobject_cast<QPushButton*>(footer->itemAt(i)->widget())->autoDefault());
    }
}

TEST(KitCentreFrame, ReturnAndTheCloseButtonCloseTheSheet) {
    // One leading button is present, so the key press also shows that Return does not go to it.
    SampleCentre byKey(1);
    byKey.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&byKey));
    QTest::keyClick(&byKey, Qt::Key_Return);
    // A dialog's result starts as Rejected, so Accepted can only come from the close button's
    // path.
    EXPECT_EQ(byKey.result(), QDialog::Accepted);

    SampleCentre byClick(0);
    byClick.show();
    byClick.findChild<QPushButton*>(QStringLiteral("closeButton"))->click();
    EXPECT_EQ(byClick.result(), QDialog::Accepted);
    EXPECT_FALSE(byClick.isVisible());
}

// A sheet asked for before its window is placed (a vault named at start) sits over the window once the
// window lands, and stays over it when the window moves.
TEST(KitSheets, ASheetSitsOverItsWindowWhereverTheWindowLands) {
    QMainWindow window;
    window.resize(960, 640);
    window.move(0, 0);
    QPointer<QDialog> sheet = new QDialog;
    sheet->setFixedSize(380, 300);
    presentSheet(&window, sheet);
    QCoreApplication::processEvents();
    // The first pass shows the window for the first time at its landing point; the second moves it
    // while it is already visible.
    for (const QPoint& landing : {QPoint(805, 227), QPoint(40, 500)}) {
        window.move(landing);
        window.show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(sheet);
        const QPoint off = sheet->frameGeometry().center() - window.frameGeometry().center();
        // The length is the sum of both axes' distances, which leaves room for rounding: an offset
        // of (1, 1) gives 2 and passes, (2, 1) gives 3 and fails.
        EXPECT_LE(off.manhattanLength(), 2) << "the sheet is " << off.x() << "," << off.y() << " off the window at "
                                            << landing.x() << "," << landing.y();
    }
    // Works whether or not the sheet was given a parent, because a QObject leaves its parent's
    // child list when it is deleted.
    delete sheet;
}

// An alert is wide enough for the window manager to show its title whole: the title in bold at the
// interface's size beside the manager's icon and three buttons (at least 100 px, as openbox draws them), and
// never a strip narrower than a short message reads well in.
TEST(KitSheets, AnAlertIsWideEnoughForTheWindowManagerToShowItsTitle) {
    QMainWindow window;
    window.resize(960, 640);
    window.show();
    QFont bold = QApplication::font();
    bold.setBold(true);
    for (const char* title : {"Kurtarma Hazır", "Masaüstü Bulunamadı", "Desktop Not Found",
                              "Doğrulama sertifikası kaydedilemedi", "Uyarı"}) {
        SCOPED_TRACE(title);
        const QString text = QString::fromUtf8(title);
        QPointer<QDialog> box = presentAlertSheet(&window, text, QStringLiteral("Kuyruk hazır."));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        // Two lower bounds apply together. A title 260 px wide needs at least 360, while one of 80
        // px needs only 180 here and is held to 300 by the next check.
        EXPECT_GE(box->width(), QFontMetrics(bold).horizontalAdvance(text) + 100);
        EXPECT_GE(box->width(), 300);
        delete box;
    }
}

}  // namespace
}  // namespace nuvra
