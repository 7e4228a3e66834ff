/*
 * Paints the rows of the recovery job list and maps clicks on them to the arrow or one of the
 * buttons. layoutRow computes the rectangles of a row; measuring (contentHeight), painting
 * (paintContent) and hit testing (targetRect, targetAt) all take them from there, so what is drawn
 * and what can be clicked stay together. Measuring and painting use the option they are given,
 * while hit testing gets none and builds its own in viewOption. A click passes through clickAt,
 * targetAt and targetRect and leaves as the targetClicked signal.
 */
#include "Views/Centres/RecoveryJobDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QPaintDevice>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QWidget>

#include "Core/Localization.h"
#include "Views/Centres/RecoveryBadgePainting.h"
#include "Views/Centres/RecoveryListModels.h"
#include "Views/Kit/PaintedButton.h"
#include "Views/Kit/PaintedText.h"
#include "Views/Kit/SymbolMap.h"

namespace nuvra {
namespace {

constexpr int kJobSymbolSize = 16;
constexpr int kJobLabelSpacing = 10;    // between the arrow, the symbol and the texts
constexpr int kJobTitleSpacing = 6;     // between the title and its badge
constexpr int kJobTextSpacing = 3;      // between the title line and the summary
constexpr int kJobDetailsTop = 16;      // the card's spacing and the details' own margin
constexpr int kJobDetailSpacing = 8;
constexpr int kJobDetailLabelWidth = 86;
constexpr int kJobButtonSpacing = 10;

const PaintedTextStyle kJobTitle{TextStyle::callout, ColorRole::primaryText, {.bold = true}};
const PaintedTextStyle kJobSummary{TextStyle::caption, ColorRole::secondaryText};
const PaintedTextStyle kJobDetailLabel{TextStyle::caption2, ColorRole::secondaryText, {.bold = true}};
const PaintedTextStyle kJobDetailValue{TextStyle::caption, ColorRole::primaryText};

// The arrow is drawn as the flat tool button that opens and closes a card: sunken while open.
QStyleOptionToolButton disclosureOption(const QStyleOptionViewItem& item, bool open) {
    QStyleOptionToolButton option;
    option.palette = item.palette;
    option.direction = item.direction;
    option.state = QStyle::State_Enabled | QStyle::State_AutoRaise | (open ? QStyle::State_On : QStyle::State_Off);
    option.subControls = QStyle::SC_ToolButton;
    option.features = QStyleOptionToolButton::Arrow;
    option.arrowType = open ? Qt::DownArrow : Qt::RightArrow;
    option.toolButtonStyle = Qt::ToolButtonIconOnly;
    // Without a widget in the option, the application's style gives the icon size; disclosureSize
    // falls back the same way.
    const int icon = (item.widget ? item.widget->style() : QApplication::style())->pixelMetric(QStyle::PM_SmallIconSize);
    option.iconSize = QSize(icon, icon);
    return option;
}

// Measures the closed arrow whatever the row's state, so the symbol and texts beside it do not
// shift when a card opens.
QSize disclosureSize(const QStyleOptionViewItem& item) {
    const QStyleOptionToolButton option = disclosureOption(item, false);
    return (item.widget ? item.widget->style() : QApplication::style())
        ->sizeFromContents(QStyle::CT_ToolButton, &option, option.iconSize, nullptr);
}

// The cast is not checked at run time: the index has to come straight from a RecoveryJobListModel,
// not from a proxy model over it.
const RecoveryJobRow& jobRowOf(const QModelIndex& index) {
    return static_cast<const RecoveryJobListModel*>(index.model())->rowAt(index);
}

}  // namespace

RecoveryJobDelegate::RecoveryJobDelegate(QWidget* view)
    : CardRowDelegate({.outer = 0, .gap = 10, .padding = 10, .radius = 10}, view), m_view(view) {}

// Fills the fields that hit testing needs from the view. They have to agree with the option used
// for painting, or the clickable areas would drift away from the drawn ones.
QStyleOptionViewItem RecoveryJobDelegate::viewOption() const {
    QStyleOptionViewItem option;
    option.widget = m_view;
    option.palette = m_view->palette();
    option.direction = m_view->layoutDirection();
    return option;
}

// Reads only the left, top and right edges of content, never its bottom, which is why
// contentHeight can pass a rectangle of height 0.
RecoveryJobLayout RecoveryJobDelegate::layoutRow(const QStyleOptionViewItem& option, const QModelIndex& index,
                                                 const QRect& content) const {
    const RecoveryJobRow& row = jobRowOf(index);
    RecoveryJobLayout layout;
    const QSize badge = recoveryBadgeSize(row.badge);
    const int titleLine = std::max(paintedLineHeight(kJobTitle), badge.height());
    const int textsHeight = titleLine + kJobTextSpacing + paintedLineHeight(kJobSummary);
    const QSize disclosure = disclosureSize(option);
    // The tallest of arrow, symbol and texts sets the height of the label, and the other parts are
    // centred in it: with texts 40 high, the 16 high symbol starts (40 - 16) / 2 = 12 below the
    // top.
    const int labelHeight = std::max({disclosure.height(), kJobSymbolSize, textsHeight});
    const int top = content.top();
    layout.disclosure = QRect(QPoint(content.left(), top + (labelHeight - disclosure.height()) / 2), disclosure);
    // QRect::right() is left + width - 1, hence the + 1 here and below: an arrow at 0 with width
    // 22 has right() 21, so the symbol starts at 21 + 1 + 10 = 32.
    layout.symbol = QRect(layout.disclosure.right() + 1 + kJobLabelSpacing, top + (labelHeight - kJobSymbolSize) / 2,
                          kJobSymbolSize, kJobSymbolSize);
    const int textsLeft = layout.symbol.right() + 1 + kJobLabelSpacing;
    const int textsWidth = std::max(0, content.right() + 1 - textsLeft);
    const int textsTop = top + (labelHeight - textsHeight) / 2;
    // The title gives way to the badge. With 200 for the texts and a badge 60 wide, the title gets
    // at most 200 - 6 - 60 = 134; a shorter title keeps its own width, so the badge follows it
    // directly. On a very narrow card the width stops at 0 instead of going negative.
    const int titleWidth =
        std::min(paintedTextWidth(kJobTitle, row.title), std::max(0, textsWidth - kJobTitleSpacing - badge.width()));
    layout.title = QRect(textsLeft, textsTop, titleWidth, titleLine);
    layout.badge = QRect(QPoint(layout.title.right() + 1 + kJobTitleSpacing, textsTop + (titleLine - badge.height()) / 2),
                         badge);
    layout.summary = QRect(textsLeft, textsTop + titleLine + kJobTextSpacing, textsWidth, paintedLineHeight(kJobSummary));
    // A closed row leaves the details empty and the button rectangles null, which contentHeight
    // and paintContent test for.
    if (!row.expanded) return layout;

    int y = top + labelHeight + kJobDetailsTop;
    // The labels are kept as keys and looked up only in paintContent; the values are already
    // finished texts.
    QList<std::pair<const char*, QString>> details{{NUVRA_TEXT("Sebep"), row.reason},
                                                   {NUVRA_TEXT("Oluşturulma"), row.createdText}};
    if (row.path) details.append({NUVRA_TEXT("İlgili dosya"), *row.path});
    const int valueLeft = content.left() + kJobDetailLabelWidth + kJobDetailSpacing;
    const int valueWidth = std::max(0, content.right() + 1 - valueLeft);
    for (const auto& [key, text] : details) {
        // The value wraps, so its height depends on the card's width, and a change of width
        // changes the height of an open row.
        const int valueHeight = paintedWrappedHeight(kJobDetailValue, text, valueWidth);
        layout.details.append({QRect(content.left(), y, kJobDetailLabelWidth, paintedLineHeight(kJobDetailLabel)),
                               QRect(valueLeft, y, valueWidth, valueHeight), key, text});
        // The taller of label and value decides where the next line starts: a value 45 high beside
        // a label 13 high moves y by 45 + 8 = 53. The spacing added after the last detail also
        // separates it from the buttons.
        y += std::max(paintedLineHeight(kJobDetailLabel), valueHeight) + kJobDetailSpacing;
    }
    int x = content.left();
    // Each call moves x past the button it placed, so the order of the calls is the order on
    // screen. Without a file the reveal call is skipped and the remove button moves up beside
    // retry.
    auto place = [&](const char* text) {
        const QSize size = paintedButtonSize(localized(text), option);
        const QRect rect(QPoint(x, y), size);
        x += size.width() + kJobButtonSpacing;
        return rect;
    };
    layout.retry = place(NUVRA_TEXT("Tekrar Dene"));
    if (row.path) layout.reveal = place(NUVRA_TEXT("İlgili Dosyayı Göster"));
    layout.remove = place(NUVRA_TEXT("Kaldır"));
    return layout;
}

// Lays the row out at the origin, so the bottom edge of its lowest part, plus 1 because bottom()
// is inclusive, is the height.
int RecoveryJobDelegate::contentHeight(const QStyleOptionViewItem& option, const QModelIndex& index, int width) const {
    const RecoveryJobLayout layout = layoutRow(option, index, QRect(0, 0, width, 0));
    int bottom = std::max({layout.disclosure.bottom(), layout.symbol.bottom(), layout.summary.bottom()});
    // The remove button is placed in every open row, on the last line, so its rectangle both tells
    // that the row is open and gives its end.
    if (!layout.remove.isNull()) bottom = layout.remove.bottom();
    return bottom + 1;
}

// contentRect narrows the row's rectangle to the inside of the card, the area that layoutRow
// expects.
QRect RecoveryJobDelegate::targetRect(const QModelIndex& index, const QRect& rowRect, RecoveryJobTarget target) const {
    const RecoveryJobLayout layout = layoutRow(viewOption(), index, contentRect(rowRect, index));
    switch (target) {
        case RecoveryJobTarget::disclosure: return layout.disclosure;
        case RecoveryJobTarget::retry: return layout.retry;
        case RecoveryJobTarget::reveal: return layout.reveal;
        case RecoveryJobTarget::remove: return layout.remove;
        case RecoveryJobTarget::none: return {};
    }
    return {};
}

// A null rectangle contains no point, so a button that the row does not show cannot be hit. Each
// target tried lays out the row again.
RecoveryJobTarget RecoveryJobDelegate::targetAt(const QModelIndex& index, const QRect& rowRect, const QPoint& pos) const {
    for (RecoveryJobTarget target : {RecoveryJobTarget::disclosure, RecoveryJobTarget::retry, RecoveryJobTarget::reveal,
                                     RecoveryJobTarget::remove})
        if (targetRect(index, rowRect, target).contains(pos)) return target;
    return RecoveryJobTarget::none;
}

bool RecoveryJobDelegate::clickAt(const QModelIndex& index, const QRect& rowRect, const QPoint& pos) {
    const RecoveryJobTarget target = targetAt(index, rowRect, pos);
    // The delegate changes nothing itself: opening the row or acting on the job is left to whoever
    // receives the signal.
    if (target != RecoveryJobTarget::none) emit targetClicked(index, target);
    return true;
}

void RecoveryJobDelegate::paintContent(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                                       const QRect& content) const {
    const RecoveryJobRow& row = jobRowOf(index);
    const RecoveryJobLayout layout = layoutRow(option, index, content);
    const QPalette& palette = option.palette;
    // Drawn with the row's real state, but in the rectangle measured for the closed arrow.
    QStyleOptionToolButton arrow = disclosureOption(option, row.expanded);
    arrow.rect = layout.disclosure;
    QStyle* style = option.widget ? option.widget->style() : m_view->style();
    style->drawComplexControl(QStyle::CC_ToolButton, &arrow, &painter, nullptr);
    // The symbol is requested for the pixel ratio of the device painted on, so that it stays sharp
    // on high-density screens.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.drawPixmap(layout.symbol.topLeft(), SymbolMap::pixmap(row.symbol, kJobSymbolSize,
                                                                  kitColor(colorRole(row.tint), palette), ratio));
    paintLine(painter, layout.title, kJobTitle, palette, row.title);
    paintRecoveryBadge(painter, layout.badge.topLeft(), row.badge, palette);
    paintLine(painter, layout.summary, kJobSummary, palette, row.summary);
    for (const RecoveryJobLayout::Detail& detail : layout.details) {
        paintLine(painter, detail.label, kJobDetailLabel, palette, localized(detail.labelKey));
        paintWrapped(painter, detail.value, kJobDetailValue, palette, detail.text);
    }
    // These texts have to stay the same as the ones measured in layoutRow, because each rectangle
    // was sized for its text.
    if (!layout.retry.isNull()) paintButton(painter, layout.retry, localized("Tekrar Dene"), option);
    if (!layout.reveal.isNull()) paintButton(painter, layout.reveal, localized("İlgili Dosyayı Göster"), option);
    if (!layout.remove.isNull()) paintButton(painter, layout.remove, localized("Kaldır"), option);
}

}  // namespace nuvra
