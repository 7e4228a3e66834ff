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

// The text cut to `width` with "…"; where it fits whole but `more` tags have no room after it, it takes the
// "…" itself.
QString cutText(const QFontMetrics& metrics, const QString& text, int width, bool more) {
    const QString ellipsis(QChar(0x2026));
    QString shown = metrics.elidedText(text, Qt::ElideRight, width);
    if (!more || shown.endsWith(ellipsis)) return shown;
    shown = metrics.elidedText(text, Qt::ElideRight, width - metrics.horizontalAdvance(ellipsis));
    return shown.endsWith(ellipsis) ? shown : shown + ellipsis;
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
        painter->drawPixmap(QPointF(rect.left() + kPaddingX, rect.top() + (rect.height() - kSymbolSize) / 2.0),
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
    const int around = kPaddingX + kSymbolSize + kGap + kPaddingX;
    // The least a capsule is worth drawing at: its symbol and a letter with "…".
    const int least = around + metrics.horizontalAdvance(QStringLiteral("W…"));
    int x = option.rect.left() + 2;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const int room = option.rect.right() + 1 - x;
        const int whole = around + metrics.horizontalAdvance(texts[i]);
        const QString symbol = i < symbols.size() ? symbols[i] : QStringLiteral("tag.fill");
        if (whole <= room && (i + 1 == texts.size() || whole + kSpacing + least <= room)) {
            found.append({QRect(x, top, whole, height), texts[i], symbol});
            x += whole + kSpacing;
            continue;
        }
        // Too little room for this one whole, or for a start of the tags after it: it is cut with "…", or
        // where even a letter of it would not show, the one before it takes the "…".
        if (room >= least) {
            const QString shown = cutText(metrics, texts[i], room - around, i + 1 < texts.size());
            found.append({QRect(x, top, around + metrics.horizontalAdvance(shown), height), shown, symbol});
        } else if (!found.isEmpty()) {
            found.last().text = cutText(metrics, found.last().text, found.last().rect.width() - around, true);
        }
        break;
    }
    return found;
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
