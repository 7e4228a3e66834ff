/*
 * Builds the about dialog once, in the constructor: a header and a footer that stay in place, with
 * a scrolling column of four panels between them. The texts come from the AboutSheetContent tables
 * as string-table keys and are looked up as each label is made. The private builders return
 * widgets without a parent; adding them to a layout hands them to the dialog's widget tree, which
 * then deletes them.
 */
#include "Views/About/AboutSheetView.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Views/About/AboutSheetContent.h"
#include "Views/Kit/CardFrame.h"
#include "Views/Kit/Divider.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/PaddedButton.h"
#include "Views/Kit/PlainControlText.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/SymbolMap.h"

namespace nuvra {

namespace {

QFrame* divider() { return makeDivider(DividerLook::sunken); }

QString lookedUp(const char* key) { return localized(key); }

// A value that is a key of the string table shows its entry; any other text shows unchanged.
QString lookedUpValue(const QString& value) { return localized(value.toUtf8().constData()); }

}  // namespace

// Each section fills its own content layout first and then passes it to panel(), which wraps it in
// a card. The scroll area and the outer layout come last, once the column is complete.
AboutSheetView::AboutSheetView(const QString& versionText, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("about.sheet"));
    setWindowTitle(localized("Bilgi"));
    setMinimumSize(500, 500);

    auto* panels = new QWidget;
    auto* stack = new QVBoxLayout(panels);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(12);
    // Indexed 0 to 3 below, so this table has to keep four entries in the order information,
    // features, limits, privacy.
    const QList<AboutPanel> table = aboutPanels();

    auto* information = new QVBoxLayout;
    information->setSpacing(0);
    const QList<AboutInfoRow> rows = aboutApplicationRows(versionText);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Dividers go between rows only: three rows get two, and none sits above the first.
        if (i > 0) information->addWidget(divider());
        information->addWidget(infoRow(rows[i].title, rows[i].identifier, rows[i].value));
    }
    stack->addWidget(panel(table[0].title, table[0].symbol, table[0].identifier, information));

    auto* features = new QGridLayout;
    features->setVerticalSpacing(10);
    features->setHorizontalSpacing(10);
    const QList<AboutFeatureTile> tiles = aboutFeatureTiles();
    // The index gives the cell: i / 2 is the row and i % 2 the column, so tile 3 lands in row 1,
    // column 1.
    for (qsizetype i = 0; i < tiles.size(); ++i)
        features->addWidget(featureTile(tiles[i].symbol, kitColor(colorRole(tiles[i].tint)), tiles[i].title,
                                        tiles[i].identifier),
                            int(i / 2), int(i % 2));
    // Equal stretch keeps both columns the same width however long their titles are.
    features->setColumnStretch(0, 1);
    features->setColumnStretch(1, 1);
    stack->addWidget(panel(table[1].title, table[1].symbol, table[1].identifier, features));

    auto* limits = new QVBoxLayout;
    limits->setSpacing(0);
    const QList<AboutInfoRow> limitRows = aboutLimitRows();
    for (qsizetype i = 0; i < limitRows.size(); ++i) {
        if (i > 0) limits->addWidget(divider());
        limits->addWidget(infoRow(limitRows[i].title, limitRows[i].identifier, limitRows[i].value));
    }
    auto* note = makePlainLabel(lookedUp(kAboutLimitsNote));
    note->setObjectName(QStringLiteral("about.limitsNote"));
    note->setWordWrap(true);
    note->setFont(kitFont(TextStyle::caption, font()));
    setTextColorRole(note, ColorRole::secondaryText);
    // The bottom room is computed from the label's font, so this has to follow setFont().
    note->setContentsMargins(0, 8, 0, textEdgeRoom(note->font()));
    limits->addWidget(note);
    stack->addWidget(panel(table[2].title, table[2].symbol, table[2].identifier, limits));

    auto* privacy = new QHBoxLayout;
    auto* lock = makeTightPlainLabel();
    lock->setPixmap(SymbolMap::pixmap(QStringLiteral("lock.fill"), 12, kitColor(ColorRole::secondaryText)));
    auto* privacyNote = makePlainLabel(lookedUp(kAboutPrivacyNote));
    privacyNote->setObjectName(QStringLiteral("about.privacyNote"));
    privacyNote->setWordWrap(true);
    privacyNote->setFont(kitFont(TextStyle::caption, font()));
    setTextColorRole(privacyNote, ColorRole::secondaryText);
    // Aligned to the top, the lock stays beside the first line when the note wraps.
    privacy->addWidget(lock, 0, Qt::AlignTop);
    privacy->addWidget(privacyNote, 1);
    stack->addWidget(panel(table[3].title, table[3].symbol, table[3].identifier, privacy));
    // Takes up spare height, so in a tall window the panels stay together at the top instead of
    // spreading out.
    stack->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setWidget(panels);
    // Lets the column follow the viewport's width, so long texts wrap to it. This matters because
    // the horizontal scroll bar is off and wider content could not be reached.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* layout = new QVBoxLayout(this);
    // Without outer margins the dividers run from edge to edge; the header, the footer and the
    // panel column each bring their own.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header());
    layout->addWidget(divider());
    // Only the scroll area stretches, so extra height goes to the panels.
    layout->addWidget(scroll, 1);
    layout->addWidget(divider());
    layout->addWidget(footer());
    // Opens at 520 x 560, above the 500 x 500 minimum. A virtual call inside a constructor
    // resolves to this class's own sizeHint(), which is the one wanted here.
    resize(sizeHint());
}

// A fixed size in place of the one the layout would compute from its content.
QSize AboutSheetView::sizeHint() const { return {520, 560}; }

QWidget* AboutSheetView::header() {
    auto* block = new QWidget;
    auto* badge = makeTightPlainLabel();
    badge->setFixedSize(54, 54);
    badge->setAlignment(Qt::AlignCenter);
    QColor fill = kitColor(ColorRole::accent);
    fill.setAlphaF(0.14f);
    // HexArgb keeps the alpha set above in the colour's text; the default name() format drops it
    // and would paint the badge in solid accent colour.
    badge->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 8px;").arg(fill.name(QColor::HexArgb)));
    badge->setPixmap(SymbolMap::pixmap(QStringLiteral("lock.shield.fill"), 30, kitColor(ColorRole::accent)));
    auto* name = makePlainLabel(lookedUp("Nuvra"));
    name->setFont(kitFont(TextStyle::title2, font(), {.bold = true}));
    auto* tagline = makePlainLabel(lookedUp("Güvenli Arşiv & Gizlilik Kasası"));
    tagline->setFont(kitFont(TextStyle::callout, font()));
    setTextColorRole(tagline, ColorRole::secondaryText);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(name);
    texts->addWidget(tagline);
    auto* layout = new QHBoxLayout(block);
    layout->setContentsMargins(22, 22, 22, 22);
    layout->setSpacing(10);
    layout->addWidget(badge);
    layout->addLayout(texts);
    layout->addStretch(1);
    return block;
}

QWidget* AboutSheetView::footer() {
    auto* bar = new QWidget;
    auto* close = new PaddedButton(plainControlText(lookedUp("Kapat")));
    close->setObjectName(QStringLiteral("about.close"));
    // As the default button it also answers Return, which ends the dialog through the same
    // accept() as a click.
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(20, 14, 20, 14);
    layout->setSpacing(12);
    // The stretch before the button pushes it to the trailing edge.
    layout->addStretch(1);
    layout->addWidget(close);
    return bar;
}

// Takes over `content`: addLayout() makes it a child of the card's body, so a layout can be passed
// in only once and must not already belong to another. The identifier goes on the heading label,
// not on the frame.
QWidget* AboutSheetView::panel(const char* title, const QString& symbol, const QString& identifier,
                               QLayout* content) {
    auto* frame = new CardFrame;
    frame->setCornerRadius(8);
    auto* heading = makePlainLabel(lookedUp(title));
    heading->setObjectName(identifier);
    heading->setAccessibleName(lookedUp(title));
    heading->setFont(kitFont(TextStyle::headline, font()));
    auto* icon = makeTightPlainLabel();
    icon->setPixmap(SymbolMap::pixmap(symbol, 14, kitColor(ColorRole::accent)));
    auto* headingLine = new QHBoxLayout;
    headingLine->setSpacing(6);
    headingLine->addWidget(icon);
    headingLine->addWidget(heading, 1);
    frame->body()->setSpacing(12);
    frame->body()->addLayout(headingLine);
    frame->body()->addLayout(content);
    return frame;
}

QWidget* AboutSheetView::infoRow(const char* title, const QString& identifier, const QString& value) {
    auto* row = new QWidget;
    auto* titleLabel = makePlainLabel(lookedUp(title));
    titleLabel->setObjectName(identifier);
    titleLabel->setAccessibleName(lookedUp(title));
    // The same width in every row lines the values up in one column.
    titleLabel->setFixedWidth(100);
    titleLabel->setFont(kitFont(TextStyle::caption, font(), {.bold = true}));
    setTextColorRole(titleLabel, ColorRole::secondaryText);
    auto* valueLabel = makePlainLabel(lookedUpValue(value));
    // Derived from the title's identifier, so "about.version" has its value under
    // "about.version.value" and the two labels stay distinct.
    valueLabel->setObjectName(identifier + QStringLiteral(".value"));
    valueLabel->setFont(kitFont(TextStyle::caption, font()));
    valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    valueLabel->setWordWrap(true);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 7, 0, 7);
    layout->setSpacing(10);
    // Both labels sit at the top, so the title stays level with the value's first line when the
    // value wraps.
    layout->addWidget(titleLabel, 0, Qt::AlignTop);
    layout->addWidget(valueLabel, 1, Qt::AlignTop);
    return row;
}

QWidget* AboutSheetView::featureTile(const QString& symbol, const QColor& tint, const char* title,
                                     const QString& identifier) {
    auto* tile = new QWidget;
    auto* icon = makeTightPlainLabel();
    // Symbols can differ in width; centring them in a fixed 18-pixel box makes the titles start at
    // the same place in each tile.
    icon->setFixedWidth(18);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(SymbolMap::pixmap(symbol, 14, tint));
    auto* titleLabel = makePlainLabel(lookedUp(title));
    titleLabel->setObjectName(identifier);
    titleLabel->setAccessibleName(lookedUp(title));
    // Set before the height limit below, which is measured from this label's font metrics.
    titleLabel->setFont(kitFont(TextStyle::caption, font(), {.bold = true}));
    titleLabel->setWordWrap(true);
    // Two lines at most; a longer title is cut.
    titleLabel->setMaximumHeight(titleLabel->fontMetrics().lineSpacing() * 2);
    auto* layout = new QHBoxLayout(tile);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(icon);
    layout->addWidget(titleLabel, 1);
    return tile;
}

}  // namespace nuvra
