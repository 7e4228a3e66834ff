#include "Views/Browser/BrowserCardDelegate.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include "Views/Browser/BrowserItemModel.h"
#include "Views/Browser/BrowserSymbols.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/PlainControlText.h"

namespace nuvra {

namespace {

// The grid's cell already holds the gap between cards, so the card fills its rectangle; the outline is
// drawn half a pixel in, where its 1-pixel stroke covers whole pixels.
constexpr qreal kStrokeInset = 0.5;
constexpr qreal kCornerRadius = 12;
constexpr int kPadding = 10;
constexpr int kSymbolSize = 20;

// Up to `lines` lines of `text` broken to `width`, the last one cut in the middle when the text goes on.
QList<QStaticText> wrapped(const QString& text, const QFont& font, int width, int lines) {
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    QList<QStaticText> shown;
    int start = 0;
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (i == lines - 1) {
            shown << plainStaticText(metrics.elidedText(text.mid(start), Qt::ElideMiddle, width), font);
            break;
        }
        shown << plainStaticText(text.mid(line.textStart(), line.textLength()), font);
        start = line.textStart() + line.textLength();
    }
    layout.endLayout();
    return shown;
}

int lineCount(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    int count = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine(), ++count)
        line.setLineWidth(width);
    layout.endLayout();
    return count;
}

// Two lines of `text` broken where they come out about even within `width`: a date's time keeps its
// "AM" rather than leave it on a line of its own.
QList<QStaticText> balanced(const QString& text, const QFont& font, int width) {
    int narrowest = width;
    for (int low = 1, high = width; low <= high;) {
        const int middle = (low + high) / 2;
        if (lineCount(text, font, middle) <= 2) {
            narrowest = middle;
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    return wrapped(text, font, narrowest, 2);
}

QRect innerRect(const QRect& cell) { return cell.adjusted(kPadding, kPadding, -kPadding, -kPadding); }

}  // namespace

const BrowserCardDelegate::Fonts& BrowserCardDelegate::fonts(const QFont& base) const {
    if (base != m_base || m_fonts.nameLineHeight == 0) {
        m_base = base;
        m_fonts.name = BrowserLook::scaledFont(base, 0.9, true);
        m_fonts.small = kitFont(TextStyle::caption2, base);
        m_fonts.nameLineHeight = QFontMetrics(m_fonts.name).height();
        m_fonts.smallLineHeight = QFontMetrics(m_fonts.small).height();
        m_texts.clear();
    }
    return m_fonts;
}

const BrowserCardDelegate::CardTexts& BrowserCardDelegate::texts(const QModelIndex& index, int width) const {
    const QString name = index.data(Qt::DisplayRole).toString();
    const QString snippet = index.data(BrowserItemModel::snippetRole).toString();
    const QString date = index.data(BrowserItemModel::dateTextRole).toString();
    const QString size = index.data(BrowserItemModel::sizeTextRole).toString();
    const QChar separator(0x1f);
    const QString key =
        name + separator + snippet + separator + date + separator + size + separator + QString::number(width);
    if (const CardTexts* kept = m_texts.object(key)) return *kept;

    auto* made = new CardTexts;
    made->name = wrapped(name, m_fonts.name, width, 2);
    const QFontMetrics small(m_fonts.small);
    // A date with its time may be wider than a narrow card ("Dec 28, 2026 at 11:58 PM"): it breaks onto a
    // second line rather than lose its time, and a search snippet then keeps one line, so the card's
    // height still holds everything.
    const bool dateFits = small.horizontalAdvance(date) <= width;
    made->date =
        dateFits ? QList<QStaticText>{plainStaticText(date, m_fonts.small)} : balanced(date, m_fonts.small, width);
    if (!snippet.isEmpty()) made->snippet = wrapped(snippet, m_fonts.small, width, dateFits ? 2 : 1);
    made->size = plainStaticText(small.elidedText(size, Qt::ElideRight, width), m_fonts.small);
    m_texts.insert(key, made);
    return *made;
}

QPixmap BrowserCardDelegate::outline(const QStyleOptionViewItem& option, bool selected, qreal ratio) const {
    QColor fill = BrowserLook::accent(option.palette);
    fill.setAlphaF(0.10);
    if (!selected) fill = option.palette.color(QPalette::Base);
    QColor stroke = selected ? BrowserLook::accent(option.palette) : BrowserLook::secondary(option.palette);
    stroke.setAlphaF(selected ? 0.35 : 0.10);
    const QSize size = option.rect.size();
    const QString key = QStringLiteral("%1x%2@%3|%4|%5")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(ratio)
                            .arg(fill.rgba(), 0, 16)
                            .arg(stroke.rgba(), 0, 16);
    auto found = m_outlines.constFind(key);
    if (found != m_outlines.constEnd()) return *found;

    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        const QRectF card =
            QRectF(QPointF(0, 0), QSizeF(size)).adjusted(kStrokeInset, kStrokeInset, -kStrokeInset, -kStrokeInset);
        shape.addRoundedRect(card, kCornerRadius, kCornerRadius);
        painter.fillPath(shape, fill);
        painter.setPen(QPen(stroke, 1));
        painter.drawPath(shape);
    }
    if (m_outlines.size() > 16) m_outlines.clear();  // palettes and ratios come and go rarely
    m_outlines.insert(key, pixmap);
    return pixmap;
}

void BrowserCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    // Pixmaps here are drawn at their own size: without smoothing they are blitted directly (with it,
    // every card went through the span filler and woke the paint thread pool).
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawPixmap(option.rect.topLeft(), outline(option, selected, ratio));

    const QRect inner = innerRect(option.rect);
    const bool folder = index.data(BrowserItemModel::isDirectoryRole).toBool();
    BrowserLook::itemSymbol(index.data(BrowserItemModel::iconNameRole).toString(), folder)
        .paint(painter, QRect(inner.left(), inner.top(), kSymbolSize, kSymbolSize));
    if (folder)
        BrowserLook::symbol(QStringLiteral("chevron.right"))
            .paint(painter, QRect(inner.right() - 8, inner.top() + 6, 8, 8));

    const Fonts& font = fonts(option.font);
    const CardTexts& text = texts(index, inner.width());
    int y = inner.top() + kSymbolSize + 6;
    painter->setPen(option.palette.color(QPalette::Text));
    painter->setFont(font.name);
    for (qsizetype line = 0; line < text.name.size(); ++line)
        painter->drawStaticText(QPoint(inner.left(), y + int(line) * font.nameLineHeight), text.name.at(line));
    y += 2 * font.nameLineHeight + 2;
    painter->setPen(BrowserLook::secondary(option.palette));
    painter->setFont(font.small);
    const auto drawLines = [&](const QList<QStaticText>& lines) {
        for (const QStaticText& line : lines) {
            painter->drawStaticText(QPoint(inner.left(), y), line);
            y += font.smallLineHeight;
        }
    };
    if (!text.snippet.isEmpty()) {
        // The snippet keeps its two lines' room, so dates and sizes line up across the cards of a search.
        const int room = text.date.size() > 1 ? 1 : 2;
        const int top = y;
        drawLines(text.snippet);
        y = top + room * font.smallLineHeight;
    }
    drawLines(text.date);
    painter->drawStaticText(QPoint(inner.left(), y), text.size);
    painter->restore();
}

QSize BrowserCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return QSize(m_cardWidth, cardHeight);
}

}  // namespace nuvra
