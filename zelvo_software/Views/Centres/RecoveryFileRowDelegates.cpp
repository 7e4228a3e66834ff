/*
 * Measures, paints and hit-tests the two kinds of recovery row that point at a file. For each kind
 * layoutRow() is the single source of geometry: contentHeight() takes the row's height from it,
 * paintContent() draws into its rectangles, and revealRect() returns its button's rectangle for
 * clicks. The shared base turns a click inside that rectangle into revealClicked. A size changed
 * in layoutRow() thus reaches all three, while one changed only in the painting would leave height
 * and click area behind.
 */
#include "Views/Centres/RecoveryFileRowDelegates.h"

#include <QPainter>
#include <QPaintDevice>
#include <QWidget>

#include "Core/Localization.h"
#include "Views/Centres/RecoveryBadgePainting.h"
#include "Views/Centres/RecoveryListModels.h"
#include "Views/Kit/PaintedButton.h"
#include "Views/Kit/PaintedText.h"
#include "Views/Kit/SymbolMap.h"

namespace nuvra {
namespace {

// Used for the symbol's rectangle and for the pixmap drawn there; the pixmap isn't scaled to the
// rectangle, so both must use this one value.
constexpr int kFileRowSymbolSize = 16;
constexpr int kArtifactSpacing = 8;
constexpr int kArtifactTextSpacing = 2;
// Serves both as the gap between parts side by side and as the gap between the row's three bands.
constexpr int kFailureSpacing = 8;

// Each style is used for measuring and for drawing alike. Drawing with another style than the one
// measured would cut the text or leave a gap.
const PaintedTextStyle kArtifactName{TextStyle::caption, ColorRole::primaryText, {.bold = true}};
const PaintedTextStyle kArtifactPath{TextStyle::caption2, ColorRole::secondaryText};
const PaintedTextStyle kFailureTitle{TextStyle::callout, ColorRole::primaryText, {.bold = true}};
const PaintedTextStyle kFailureMessage{TextStyle::caption, ColorRole::secondaryText};
const PaintedTextStyle kFailureDate{TextStyle::caption2, ColorRole::secondaryText};

// The cast is unchecked: the index must be valid and come directly from a `Model`. An index of a
// proxy model placed in between would be read as the wrong type.
template <typename Model>
const auto& fileRowOf(const QModelIndex& index) {
    return static_cast<const Model*>(index.model())->rowAt(index);
}

void paintFileRowSymbol(QPainter& painter, const QRect& rect, const QString& symbol, StateTint tint,
                        const QPalette& palette) {
    // The pixmap is made for the device's pixel ratio, for instance 2.0 on a high-density screen,
    // so that it stays sharp. A painter without a device counts as 1.0.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.drawPixmap(rect.topLeft(),
                       SymbolMap::pixmap(symbol, kFileRowSymbolSize, kitColor(colorRole(tint), palette), ratio));
}

}  // namespace

// The view is also kept here because viewOption() reads its palette and direction unchecked; it
// must not be null.
RecoveryFileRowDelegate::RecoveryFileRowDelegate(CardRowInsets insets, QWidget* view)
    : CardRowDelegate(insets, view), m_view(view) {}

// A click brings no style option, yet the button's size is computed from one. This builds it from
// the view, so that revealRect() can run the same layout as the painting.
QStyleOptionViewItem RecoveryFileRowDelegate::viewOption() const {
    QStyleOptionViewItem option;
    option.widget = m_view;
    option.palette = m_view->palette();
    option.direction = m_view->layoutDirection();
    return option;
}

// A failure without a file has a null rectangle and emits nothing. The result is true whether or
// not the button was hit.
bool RecoveryFileRowDelegate::clickAt(const QModelIndex& index, const QRect& rowRect, const QPoint& pos) {
    const QRect reveal = revealRect(index, rowRect);
    if (!reveal.isNull() && reveal.contains(pos)) emit revealClicked(index);
    return true;
}

RecoveryArtifactDelegate::RecoveryArtifactDelegate(QWidget* view)
    : RecoveryFileRowDelegate({.outer = 0, .gap = 10, .padding = 8, .radius = 8}, view) {}

RecoveryArtifactLayout RecoveryArtifactDelegate::layoutRow(const QStyleOptionViewItem& option, const QModelIndex&,
                                                           const QRect& content) const {
    // QRect::right() and bottom() name the last pixel inside, hence each + 1. With content 300
    // wide from 0, a 60 by 24 button and text lines of 14 and 12, the row is 14 + 2 + 12 = 28
    // high. The symbol starts 6 down, the button at x 240 and 2 down, and the texts at x 24 with a
    // width of 240 - 8 - 24 = 208.
    RecoveryArtifactLayout layout;
    const QSize button = paintedButtonSize(localized("Göster"), option);
    const int textsHeight = paintedLineHeight(kArtifactName) + kArtifactTextSpacing + paintedLineHeight(kArtifactPath);
    const int height = std::max({kFileRowSymbolSize, textsHeight, button.height()});
    const int top = content.top();
    layout.symbol = QRect(content.left(), top + (height - kFileRowSymbolSize) / 2, kFileRowSymbolSize, kFileRowSymbolSize);
    layout.reveal = QRect(QPoint(content.right() + 1 - button.width(), top + (height - button.height()) / 2), button);
    const int textsLeft = layout.symbol.right() + 1 + kArtifactSpacing;
    // In a very narrow row the button would leave a negative width; the texts then get 0.
    const int textsWidth = std::max(0, layout.reveal.left() - kArtifactSpacing - textsLeft);
    const int textsTop = top + (height - textsHeight) / 2;
    layout.name = QRect(textsLeft, textsTop, textsWidth, paintedLineHeight(kArtifactName));
    layout.path = QRect(textsLeft, layout.name.bottom() + 1 + kArtifactTextSpacing, textsWidth,
                        paintedLineHeight(kArtifactPath));
    return layout;
}

QRect RecoveryArtifactDelegate::revealRect(const QModelIndex& index, const QRect& rowRect) const {
    return layoutRow(viewOption(), index, contentRect(rowRect, index)).reveal;
}

int RecoveryArtifactDelegate::contentHeight(const QStyleOptionViewItem& option, const QModelIndex& index,
                                            int width) const {
    // The layout reads only the left, top and width of the content, so a rectangle of height 0
    // will do for measuring. Starting at 0, the lowest bottom() plus 1 is the height.
    const RecoveryArtifactLayout layout = layoutRow(option, index, QRect(0, 0, width, 0));
    return std::max({layout.symbol.bottom(), layout.path.bottom(), layout.reveal.bottom()}) + 1;
}

void RecoveryArtifactDelegate::paintContent(QPainter& painter, const QStyleOptionViewItem& option,
                                            const QModelIndex& index, const QRect& content) const {
    const RecoveryArtifactRow& row = fileRowOf<RecoveryArtifactListModel>(index);
    const RecoveryArtifactLayout layout = layoutRow(option, index, content);
    paintFileRowSymbol(painter, layout.symbol, row.symbol, row.tint, option.palette);
    paintLine(painter, layout.name, kArtifactName, option.palette, row.title);
    // A long path keeps its start and its name.
    paintLine(painter, layout.path, kArtifactPath, option.palette, row.path, Qt::ElideMiddle);
    paintButton(painter, layout.reveal, localized("Göster"), option);
}

RecoveryFailureDelegate::RecoveryFailureDelegate(QWidget* view)
    : RecoveryFileRowDelegate({.outer = 0, .gap = 10, .padding = 10, .radius = 10}, view) {}

// Three bands: symbol, title and badge centred on each other; the wrapped message over the full
// width; the date with the button. With a top band of 18 and a message of 30, the message starts
// at 18 + 8 = 26 and the last band at 26 + 30 + 8 = 64.
RecoveryFailureLayout RecoveryFailureDelegate::layoutRow(const QStyleOptionViewItem& option, const QModelIndex& index,
                                                         const QRect& content) const {
    const RecoveryFailureRow& row = fileRowOf<RecoveryFailureListModel>(index);
    RecoveryFailureLayout layout;
    const QSize badge = recoveryBadgeSize(row.badge);
    const int topHeight = std::max({kFileRowSymbolSize, paintedLineHeight(kFailureTitle), badge.height()});
    const int top = content.top();
    layout.symbol = QRect(content.left(), top + (topHeight - kFileRowSymbolSize) / 2, kFileRowSymbolSize,
                          kFileRowSymbolSize);
    layout.badge = QRect(QPoint(content.right() + 1 - badge.width(), top + (topHeight - badge.height()) / 2), badge);
    const int titleLeft = layout.symbol.right() + 1 + kFailureSpacing;
    layout.title = QRect(titleLeft, top, std::max(0, layout.badge.left() - kFailureSpacing - titleLeft), topHeight);
    int y = top + topHeight + kFailureSpacing;
    layout.message = QRect(content.left(), y, content.width(), paintedWrappedHeight(kFailureMessage, row.message,
                                                                                   content.width()));
    y = layout.message.bottom() + 1 + kFailureSpacing;
    // A default QSize is -1 by -1, so without a file the maximum below is simply the date's line
    // height.
    const QSize button = row.path ? paintedButtonSize(localized("İlgili Dosyayı Göster"), option) : QSize();
    const int bottomHeight = std::max(paintedLineHeight(kFailureDate), button.height());
    const int dateWidth = paintedTextWidth(kFailureDate, row.dateText);
    layout.date = QRect(content.left(), y, dateWidth, bottomHeight);
    // Otherwise `reveal` stays the null rectangle, which both clickAt() and paintContent() take to
    // mean no button.
    if (row.path)
        layout.reveal = QRect(QPoint(content.right() + 1 - button.width(), y + (bottomHeight - button.height()) / 2),
                              button);
    return layout;
}

QRect RecoveryFailureDelegate::revealRect(const QModelIndex& index, const QRect& rowRect) const {
    return layoutRow(viewOption(), index, contentRect(rowRect, index)).reveal;
}

int RecoveryFailureDelegate::contentHeight(const QStyleOptionViewItem& option, const QModelIndex& index,
                                           int width) const {
    const RecoveryFailureLayout layout = layoutRow(option, index, QRect(0, 0, width, 0));
    // A null rectangle's bottom() is -1, so without a file the date alone decides. With the last
    // band at 64 and a date line of 13, the height is 77.
    return std::max(layout.date.bottom(), layout.reveal.bottom()) + 1;
}

void RecoveryFailureDelegate::paintContent(QPainter& painter, const QStyleOptionViewItem& option,
                                           const QModelIndex& index, const QRect& content) const {
    const RecoveryFailureRow& row = fileRowOf<RecoveryFailureListModel>(index);
    const RecoveryFailureLayout layout = layoutRow(option, index, content);
    paintFileRowSymbol(painter, layout.symbol, row.symbol, row.tint, option.palette);
    paintLine(painter, layout.title, kFailureTitle, option.palette, row.title);
    // The badge gets only its corner, so the room reserved for it rests on recoveryBadgeSize()
    // being asked about the same badge in layoutRow().
    paintRecoveryBadge(painter, layout.badge.topLeft(), row.badge, option.palette);
    paintWrapped(painter, layout.message, kFailureMessage, option.palette, row.message);
    paintLine(painter, layout.date, kFailureDate, option.palette, row.dateText);
    if (!layout.reveal.isNull()) paintButton(painter, layout.reveal, localized("İlgili Dosyayı Göster"), option);
}

}  // namespace nuvra
