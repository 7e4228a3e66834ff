#include "Views/Browser/BrowserItemDelegates.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include "Views/Browser/BrowserItemModel.h"
#include "Views/Browser/BrowserSymbols.h"

namespace nuvra {

namespace {

QFont scaledFont(const QFont& base, double factor, bool bold = false) {
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * factor);
    font.setWeight(bold ? QFont::DemiBold : QFont::Normal);
    return font;
}

// Up to `lines` lines of `text` in `rect`, the last one cut in the middle when the text goes on.
void drawWrapped(QPainter* painter, const QRect& rect, const QString& text, const QFont& font, int lines) {
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList shown;
    int start = 0;
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(rect.width());
        if (i == lines - 1) {
            shown << metrics.elidedText(text.mid(start), Qt::ElideMiddle, rect.width());
            break;
        }
        shown << text.mid(line.textStart(), line.textLength());
        start = line.textStart() + line.textLength();
    }
    layout.endLayout();
    painter->setFont(font);
    int y = rect.top();
    for (const QString& line : shown) {
        painter->drawText(QRect(rect.left(), y, rect.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          line);
        y += metrics.height();
    }
}

}  // namespace

BrowserNameDelegate::BrowserNameDelegate(EyeRule showsEye, QObject* parent)
    : QStyledItemDelegate(parent), m_showsEye(std::move(showsEye)) {}

QRect BrowserNameDelegate::eyeRect(const QRect& cell) {
    return QRect(cell.right() - 20, cell.center().y() - 8, 16, 16);
}

void BrowserNameDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    background.icon = QIcon();
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

    painter->save();
    const QRect cell = option.rect.adjusted(4, 0, -4, 0);
    const QIcon icon = BrowserLook::itemSymbol(index.data(BrowserItemModel::iconNameRole).toString(),
                                               index.data(BrowserItemModel::isDirectoryRole).toBool());
    icon.paint(painter, QRect(cell.left(), cell.center().y() - 7, 14, 14));
    const bool eye = m_showsEye && m_showsEye(index);
    QRect text = cell.adjusted(16 + 7, 2, eye ? -24 : 0, -2);
    const bool selected = option.state & QStyle::State_Selected;
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QString snippet = index.data(BrowserItemModel::snippetRole).toString();
    const QFont nameFont = option.font;
    const QFontMetrics nameMetrics(nameFont);
    painter->setFont(nameFont);
    const QString name = nameMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, text.width());
    if (snippet.isEmpty()) {
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, name);
    } else {
        painter->drawText(QRect(text.left(), text.top(), text.width(), nameMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, name);
        const QFont small = scaledFont(nameFont, 0.8);
        painter->setFont(small);
        painter->setPen(selected ? option.palette.color(QPalette::HighlightedText)
                                 : BrowserLook::secondary(option.palette));
        painter->drawText(
            QRect(text.left(), text.top() + nameMetrics.height() + 2, text.width(), QFontMetrics(small).height()),
            Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(small).elidedText(snippet, Qt::ElideRight, text.width()));
    }
    if (eye) BrowserLook::symbol(QStringLiteral("eye"), ColorRole::accent).paint(painter, eyeRect(option.rect));
    painter->restore();
}

QSize BrowserNameDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QFontMetrics metrics(option.font);
    const int lines = index.data(BrowserItemModel::snippetRole).toString().isEmpty() ? 1 : 2;
    return QSize(180, std::max(22, lines * metrics.height() + 8));
}

bool BrowserNameDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
    if (event->type() == QEvent::MouseButtonRelease && m_showsEye && m_showsEye(index)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && eyeRect(option.rect).contains(mouse->position().toPoint())) {
            emit eyeClicked(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

void BrowserCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool selected = option.state & QStyle::State_Selected;
    const QRectF card = QRectF(option.rect).adjusted(4.5, 4.5, -4.5, -4.5);
    QPainterPath shape;
    shape.addRoundedRect(card, 12, 12);
    QColor fill = BrowserLook::accent(option.palette);
    fill.setAlphaF(0.10);
    painter->fillPath(shape, selected ? fill : option.palette.color(QPalette::Base));
    QColor stroke = selected ? BrowserLook::accent(option.palette) : BrowserLook::secondary(option.palette);
    stroke.setAlphaF(selected ? 0.35 : 0.10);
    painter->setPen(QPen(stroke, 1));
    painter->drawPath(shape);

    const QRect inner = card.toRect().adjusted(10, 10, -10, -10);
    const bool folder = index.data(BrowserItemModel::isDirectoryRole).toBool();
    BrowserLook::itemSymbol(index.data(BrowserItemModel::iconNameRole).toString(), folder)
        .paint(painter, QRect(inner.left(), inner.top(), 20, 20));
    if (folder)
        BrowserLook::symbol(QStringLiteral("chevron.right"))
            .paint(painter, QRect(inner.right() - 8, inner.top() + 6, 8, 8));
    int y = inner.top() + 26;
    painter->setPen(option.palette.color(QPalette::Text));
    const QFont nameFont = scaledFont(option.font, 0.9, true);
    const int nameHeight = 2 * QFontMetrics(nameFont).height();
    drawWrapped(painter, QRect(inner.left(), y, inner.width(), nameHeight), index.data(Qt::DisplayRole).toString(),
                nameFont, 2);
    y += nameHeight + 2;
    const QFont small = scaledFont(option.font, 0.8);
    const int smallHeight = QFontMetrics(small).height();
    painter->setPen(BrowserLook::secondary(option.palette));
    const QString snippet = index.data(BrowserItemModel::snippetRole).toString();
    if (!snippet.isEmpty()) {
        drawWrapped(painter, QRect(inner.left(), y, inner.width(), 2 * smallHeight), snippet, small, 2);
        y += 2 * smallHeight;
    }
    painter->setFont(small);
    painter->drawText(QRect(inner.left(), y, inner.width(), smallHeight), Qt::AlignLeft,
                      index.data(BrowserItemModel::dateTextRole).toString());
    painter->drawText(QRect(inner.left(), y + smallHeight, inner.width(), smallHeight), Qt::AlignLeft,
                      index.data(BrowserItemModel::sizeTextRole).toString());
    painter->restore();
}

QSize BrowserCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return QSize(cardWidth, cardHeight);
}

}  // namespace nuvra
