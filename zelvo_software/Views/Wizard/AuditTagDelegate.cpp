#include "Views/Wizard/AuditTagDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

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
constexpr int kAroundText = kPaddingX + kSymbolSize + kGap + kPaddingX;

QStringList tagTexts(const QModelIndex& index) {
    const QString joined = index.data(Qt::DisplayRole).toString();
    return joined.isEmpty() ? QStringList() : joined.split(QStringLiteral(" · "));
}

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
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, option.widget);
    painter->save();
    painter->setClipRect(option.rect);
    painter->setRenderHint(QPainter::Antialiasing);
    const QFont font = tagFont(option.font);
    painter->setFont(font);
    const QColor colour = kitColor(ColorRole::secondaryText, option.palette);
    for (const Capsule& capsule : capsules(option, index)) {
        const QRectF rect(capsule.rect);
        QPainterPath shape;
        shape.addRoundedRect(rect, rect.height() / 2.0, rect.height() / 2.0);
        painter->fillPath(shape, withOpacity(colour, 0.08));
        painter->drawPixmap(
            QPointF(rect.left() + kPaddingX, rect.top() + (rect.height() - kSymbolSize) / 2.0),
            SymbolMap::pixmap(capsule.symbol, kSymbolSize, colour, painter->device()->devicePixelRatioF()));
        painter->setPen(colour);
        painter->drawText(capsule.rect.adjusted(kPaddingX + kSymbolSize + kGap, 0, -kPaddingX, 0), Qt::AlignVCenter,
                          capsule.text);
    }
    painter->restore();
}

QList<AuditTagDelegate::Capsule> AuditTagDelegate::capsules(const QStyleOptionViewItem& option,
                                                            const QModelIndex& index) const {
    const QStringList symbols = index.data(m_tagsRole).toStringList();
    const QStringList texts = tagTexts(index);
    QList<Capsule> found;
    if (symbols.isEmpty()) return found;
    const QFontMetrics metrics(tagFont(option.font));
    const int height = std::max(metrics.height(), kSymbolSize) + 2 * kPaddingY;
    const int top = option.rect.top() + (option.rect.height() - height) / 2;
    const auto* view = qobject_cast<const AuditFindingsView*>(option.widget);
    int x = option.rect.left() + kStripInset - (view ? view->tagsOffset(index) : 0);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const int whole = kAroundText + metrics.horizontalAdvance(texts[i]);
        found.append(
            {QRect(x, top, whole, height), texts[i], i < symbols.size() ? symbols[i] : QStringLiteral("tag.fill")});
        x += whole + kSpacing;
    }
    return found;
}

int AuditTagDelegate::stripWidth(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QFontMetrics metrics(tagFont(option.font));
    int width = 2 * kStripInset - kSpacing;
    for (const QString& text : tagTexts(index)) width += kAroundText + metrics.horizontalAdvance(text) + kSpacing;
    return std::max(0, width);
}

int AuditTagDelegate::widestCapsule(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QFontMetrics metrics(tagFont(option.font));
    int widest = 0;
    for (const QString& text : tagTexts(index))
        widest = std::max(widest, kAroundText + metrics.horizontalAdvance(text));
    return widest;
}

QSize AuditTagDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QFontMetrics metrics(tagFont(option.font));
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
