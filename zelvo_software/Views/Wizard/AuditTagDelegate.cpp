#include "Views/Wizard/AuditTagDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

#include "Views/Kit/KitColors.h"
#include "Views/Kit/SymbolMap.h"

namespace nuvra {

namespace {
constexpr int kSymbolSize = 11;
constexpr int kPaddingX = 8;
constexpr int kPaddingY = 4;
constexpr int kGap = 4;      // symbol to text
constexpr int kSpacing = 6;  // capsule to capsule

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
    const QFontMetrics metrics(font);
    painter->setFont(font);
    const QColor colour = kitColor(ColorRole::secondaryText, option.palette);
    const QStringList texts = tagTexts(index);
    const int height = std::max(metrics.height(), kSymbolSize) + 2 * kPaddingY;
    int x = option.rect.left() + 2;
    const int top = option.rect.top() + (option.rect.height() - height) / 2;
    for (qsizetype i = 0; i < texts.size() && x < option.rect.right(); ++i) {
        const int width = kPaddingX + kSymbolSize + kGap + metrics.horizontalAdvance(texts[i]) + kPaddingX;
        const QRectF capsule(x, top, width, height);
        QPainterPath shape;
        shape.addRoundedRect(capsule, height / 2.0, height / 2.0);
        painter->fillPath(shape, withOpacity(colour, 0.08));
        const QString symbol = i < symbols.size() ? symbols[i] : QStringLiteral("tag.fill");
        painter->drawPixmap(QPointF(x + kPaddingX, top + (height - kSymbolSize) / 2.0),
                            SymbolMap::pixmap(symbol, kSymbolSize, colour, painter->device()->devicePixelRatioF()));
        painter->setPen(colour);
        painter->drawText(QRect(x + kPaddingX + kSymbolSize + kGap, top, width, height), Qt::AlignVCenter, texts[i]);
        x += width + kSpacing;
    }
    painter->restore();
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
    int width = 4;
    for (const QString& text : texts)
        width += kPaddingX + kSymbolSize + kGap + metrics.horizontalAdvance(text) + kPaddingX + kSpacing;
    return {width, rowHeight};
}

}  // namespace nuvra
