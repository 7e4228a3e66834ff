#pragma once

#include <QCache>
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QStaticText>
#include <QStyledItemDelegate>

namespace nuvra {

// A grid card: symbol (and a chevron for folders), the name on up to two lines, the snippet, the date and
// the size, on a rounded card that the selection tints.
//
// Scrolling repaints every visible card each frame, so what a card costs to draw is kept: its laid-out
// texts (keyed by the texts themselves, so a changed item or search lays out anew) and the card's outline
// for each look. The outline is a pixmap because an antialiased stroke per card costs more than the
// rest of the card together.
class BrowserCardDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int cardHeight = 112;

    // The grid sets the width its columns give each card.
    int cardWidth() const { return m_cardWidth; }
    void setCardWidth(int width) { m_cardWidth = width; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    struct CardTexts {
        QList<QStaticText> name;
        QList<QStaticText> snippet;
        QList<QStaticText> date;  // one line, or two where the date and time are wider than the card
        QStaticText size;
    };
    struct Fonts {
        QFont name;
        QFont small;
        int nameLineHeight = 0;
        int smallLineHeight = 0;
    };

    const Fonts& fonts(const QFont& base) const;
    const CardTexts& texts(const QModelIndex& index, int width) const;
    QPixmap outline(const QStyleOptionViewItem& option, bool selected, qreal ratio) const;

    static constexpr int kKeptCards = 2048;
    int m_cardWidth = 150;
    mutable QFont m_base;
    mutable Fonts m_fonts;
    mutable QCache<QString, CardTexts> m_texts{kKeptCards};
    mutable QHash<QString, QPixmap> m_outlines;
};

}  // namespace nuvra
