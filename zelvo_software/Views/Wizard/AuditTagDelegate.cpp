/*
 * Lays a cell's tags out as a row of capsules, decides which of them fit, and paints those.
 * layOut() is the one place where positions and visibility are worked out: paint() draws from its
 * result and capsules() returns the same one, both at the offset held by the findings view, or 0
 * in another widget. The width and height hints are computed separately from the same constants
 * and the same reduced font, so a change to a capsule's geometry must keep them in step with
 * layOut().
 */
#include "Views/Wizard/AuditTagDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "Views/Kit/KitColors.h"
#include "Views/Kit/SymbolMap.h"
#include "Views/Wizard/AuditFindingsView.h"

namespace nuvra {

namespace {
constexpr int kSymbolSize = 11;
constexpr int kPaddingX = 8;
constexpr int kPaddingY = 4;
constexpr int kGap = 4;         // symbol to text
constexpr int kSpacing = 6;     // capsule to capsule
constexpr int kStripInset = 2;  // the strip's ends to the cell's
// What a capsule needs besides its text: 8 + 11 + 4 + 8 = 31 pixels, so a text 50 wide makes a
// capsule of 81.
constexpr int kAroundText = kPaddingX + kSymbolSize + kGap + kPaddingX;
constexpr int kChevronSize = 9;
constexpr int kChevronRoom = kChevronSize + 4;  // where the strip runs on past a cell's end

QStringList tagTexts(const QModelIndex& index) {
    const QString joined = index.data(Qt::DisplayRole).toString();
    // Splitting an empty string would give one empty text, and so a capsule with no words; the
    // check gives an empty list instead. The separator must stay the one the model joins with.
    return joined.isEmpty() ? QStringList() : joined.split(QStringLiteral(" · "));
}

// Measuring and painting both go through this font; text measured in another would not fill its
// capsule exactly.
QFont tagFont(const QFont& base) {
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * 0.8);
    font.setWeight(QFont::DemiBold);
    return font;
}
}  // namespace

AuditTagDelegate::AuditTagDelegate(int tagsRole, QObject* parent) : QStyledItemDelegate(parent), m_tagsRole(tagsRole) {}

void AuditTagDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QStringList symbols = index.data(m_tagsRole).toStringList();
    if (symbols.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The row's own background and selection, without the joined text.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    // Draws the item's panel alone, so the joined text that initStyleOption() put in the option is
    // not painted under the capsules.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, option.widget);
    painter->save();
    painter->setClipRect(option.rect);
    painter->setRenderHint(QPainter::Antialiasing);
    const QFont font = tagFont(option.font);
    painter->setFont(font);
    const QColor colour = kitColor(ColorRole::secondaryText, option.palette);
    const auto* view = qobject_cast<const AuditFindingsView*>(option.widget);
    const Strip strip = layOut(option, index, view ? view->tagsOffset(index) : 0);
    const qreal ratio = painter->device()->devicePixelRatioF();
    const auto chevron = [&](const QString& symbol, int left) {
        const QPointF at(left, option.rect.top() + (option.rect.height() - kChevronSize) / 2.0);
        painter->drawPixmap(at, SymbolMap::pixmap(symbol, kChevronSize, colour, ratio));
    };
    if (strip.runsOnBefore) chevron(QStringLiteral("chevron.left"), option.rect.left() + kStripInset);
    if (strip.runsOnAfter)
        chevron(QStringLiteral("chevron.right"), option.rect.right() + 1 - kStripInset - kChevronSize);
    for (const Capsule& capsule : strip.capsules) {
        // Hidden capsules stay in the list with their positions, so callers can still see where
        // the strip continues.
        if (!capsule.shown) continue;
        const QRectF rect(capsule.rect);
        QPainterPath shape;
        shape.addRoundedRect(rect, rect.height() / 2.0, rect.height() / 2.0);
        painter->fillPath(shape, withOpacity(colour, 0.08));
        painter->drawPixmap(QPointF(rect.left() + kPaddingX, rect.top() + (rect.height() - kSymbolSize) / 2.0),
                            SymbolMap::pixmap(capsule.symbol, kSymbolSize, colour, ratio));
        painter->setPen(colour);
        // Taking 8 + 11 + 4 = 23 off the left and 8 off the right leaves an 81-pixel capsule
        // exactly the 50 its text was measured at.
        painter->drawText(capsule.rect.adjusted(kPaddingX + kSymbolSize + kGap, 0, -kPaddingX, 0), Qt::AlignVCenter,
                          capsule.text);
    }
    painter->restore();
}

QList<AuditTagDelegate::Capsule> AuditTagDelegate::capsules(const QStyleOptionViewItem& option,
                                                            const QModelIndex& index) const {
    const auto* view = qobject_cast<const AuditFindingsView*>(option.widget);
    // Reads the offset just as paint() does, so the rectangles match what is on screen for the
    // same option.
    return layOut(option, index, view ? view->tagsOffset(index) : 0).capsules;
}

QList<AuditTagDelegate::Capsule> AuditTagDelegate::capsulesAt(const QStyleOptionViewItem& option,
                                                              const QModelIndex& index, int offset) const {
    return layOut(option, index, offset).capsules;
}

// Example: a cell from 0 with width 200 and three capsules of 81. At offset 0 they start at 2, 89
// and 176; the third ends at 257, past 198, so a chevron takes 13 and the limit becomes 185: the
// first two show. At offset 87 the leading chevron moves the start to 15; the capsules fall at
// -72, 15 and 102, the last ends at 183, and the second and third show.
AuditTagDelegate::Strip AuditTagDelegate::layOut(const QStyleOptionViewItem& option, const QModelIndex& index,
                                                 int offset) const {
    const QStringList symbols = index.data(m_tagsRole).toStringList();
    const QStringList texts = tagTexts(index);
    if (symbols.isEmpty()) return {};
    const QFontMetrics metrics(tagFont(option.font));
    const int height = std::max(metrics.height(), kSymbolSize) + 2 * kPaddingY;
    const int top = option.rect.top() + (option.rect.height() - height) / 2;
    // With `marks`, a chevron's room is kept at each end where the strip runs on past the cell; without, the
    // strip may take the cell to its first and last pixel.
    const auto lay = [&](bool marks) {
        const int inset = marks ? kStripInset : 0;
        const int end = option.rect.right() + 1 - inset;
        Strip strip;
        strip.runsOnBefore = marks && offset > 0;
        const int start = option.rect.left() + inset + (strip.runsOnBefore ? kChevronRoom : 0);
        int x = start - offset;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const int whole = kAroundText + metrics.horizontalAdvance(texts[i]);
            // Texts and symbols are paired by position. A text beyond the end of the symbols gets
            // the general tag symbol; surplus symbols are ignored.
            strip.capsules.append({QRect(x, top, whole, height), texts[i],
                                   i < symbols.size() ? symbols[i] : QStringLiteral("tag.fill"), false});
            x += whole + kSpacing;
        }
        // QRect::right() is the last pixel inside, so 1 is added to compare it with an end that
        // lies just past the room. This test comes before the chevron's room is taken off: a strip
        // that fits exactly needs no chevron and must not lose space to one.
        strip.runsOnAfter = marks && !strip.capsules.isEmpty() && strip.capsules.last().rect.right() + 1 > end;
        const int roomEnd = strip.runsOnAfter ? end - kChevronRoom : end;
        for (Capsule& capsule : strip.capsules)
            capsule.shown = capsule.rect.left() >= start && capsule.rect.right() + 1 <= roomEnd;
        return strip;
    };
    // A tag too wide to show beside the chevrons shows whole without them.
    Strip strip = lay(true);
    // The second pass keeps the offset but drops insets and both chevron flags, so the capsule at
    // the offset starts at the cell's first pixel.
    if (std::none_of(strip.capsules.begin(), strip.capsules.end(), [](const Capsule& c) { return c.shown; }))
        strip = lay(false);
    return strip;
}

int AuditTagDelegate::stripWidth(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QFontMetrics metrics(tagFont(option.font));
    // Each tag adds a spacing after itself, so one is taken off in advance. Two capsules of 81
    // give 4 - 6 + 87 + 87 = 172; without tags the sum is -2, which the final max() turns into 0.
    int width = 2 * kStripInset - kSpacing;
    for (const QString& text : tagTexts(index)) width += kAroundText + metrics.horizontalAdvance(text) + kSpacing;
    return std::max(0, width);
}

int AuditTagDelegate::widestCapsule(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QFontMetrics metrics(tagFont(option.font));
    int widest = 0;
    for (const QString& text : tagTexts(index))
        widest = std::max(widest, kAroundText + metrics.horizontalAdvance(text));
    // One chevron's room is counted, not two: a widest capsule of 81 gives 81 + 4 + 13 = 98.
    return widest + 2 * kStripInset + kChevronRoom;
}

QSize AuditTagDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QFontMetrics metrics(tagFont(option.font));
    // The same height as in layOut() plus 4, which leaves 2 pixels above and below a centred
    // capsule: a font height of 14 gives a capsule of 22 and a row of 26.
    const int rowHeight = std::max(metrics.height(), kSymbolSize) + 2 * kPaddingY + 4;
    const QStringList texts = tagTexts(index);
    if (texts.isEmpty() || index.data(m_tagsRole).toStringList().isEmpty()) {
        // The view's rows share the first row's height, and that is a group's, without tags: every row
        // keeps a capsule's height so that a finding's capsules show whole.
        const QSize plain = QStyledItemDelegate::sizeHint(option, index);
        return {plain.width(), std::max(plain.height(), rowHeight)};
    }
    return {stripWidth(option, index), rowHeight};
}

}  // namespace nuvra
