/*
 * Sizes a button from its own measure of the label and, when it has both a symbol and a title,
 * paints that label itself. widthWith supplies the width for sizeHint and for callers comparing
 * placements. paintEvent lets the style draw the frame, then places the symbol and title with the
 * same gaps as the size calculation. The two must stay in step, or a button at its hinted size
 * would no longer fit its label.
 */
#include "Views/Kit/PaddedButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

#include "Views/Kit/KitFonts.h"

namespace nuvra {

namespace {
constexpr int kIconGap = 4;   // what QPushButton leaves between its icon and its text
constexpr int kUnderGap = 1;  // between a symbol and the title under it
}  // namespace

PaddedButton::PaddedButton(const QString& text, QWidget* parent, int padding, int minimumHeight)
    : QPushButton(text, parent), m_padding(padding), m_minimumHeight(minimumHeight) {}

PaddedButton::PaddedButton(const QIcon& icon, const QString& text, QWidget* parent, int padding)
    : PaddedButton(text, parent, padding) {
    setIcon(icon);
}

void PaddedButton::setCompact(bool compact) {
    m_compact = compact;
    // The hint depends on this flag, so the layout has to ask for it again.
    updateGeometry();
}

void PaddedButton::setTitlePlacement(TitlePlacement placement) {
    if (m_placement == placement) return;
    m_placement = placement;
    updateGeometry();
    // The new placement may leave the size as it was, so a repaint is requested as well.
    update();
}

bool PaddedButton::titleUnderSymbol() const {
    return m_placement == TitlePlacement::underSymbol && !icon().isNull() && !text().isEmpty();
}

bool PaddedButton::symbolAndTitle() const { return !icon().isNull() && !text().isEmpty(); }

// With a 60 px title, a 16 px symbol and 10 px padding, the width beside is 60 + 16 + 4 + 20 =
// 100, and under is max(60, 16) + 20 = 80. An empty title skips the second case, giving 16 + 4 +
// 20 = 40 for either placement.
int PaddedButton::widthWith(const QString& title, TitlePlacement placement) const {
    const int titleWidth = fontMetrics().size(Qt::TextShowMnemonic, title).width();
    const int symbolWidth = icon().isNull() ? 0 : iconSize().width();
    int label = titleWidth + (icon().isNull() ? 0 : symbolWidth + kIconGap);
    if (placement == TitlePlacement::underSymbol && !title.isEmpty()) label = std::max(titleWidth, symbolWidth);
    return label + 2 * m_padding;
}

QSize PaddedButton::sizeHint() const {
    QSize hint = QPushButton::sizeHint();
    // The padding is taken off again because the stacked case below needs the bare label width.
    const int label = widthWith(text(), m_placement) - 2 * m_padding;
    hint.setWidth(m_compact ? label + 2 * m_padding : std::max(hint.width(), label + 2 * m_padding));
    if (titleUnderSymbol()) {
        QStyleOptionButton option;
        initStyleOption(&option);
        // The title's line keeps the room its accents and tails need.
        const QSize content(label, iconSize().height() + kUnderGap + textLineHeight(font()));
        // The style adds its own frame and margins to the content; only the height is used, as the
        // width is settled above.
        hint.setHeight(style()->sizeFromContents(QStyle::CT_PushButton, &option, content, this).height());
    }
    hint.setHeight(std::max(hint.height(), m_minimumHeight));
    return hint;
}

QSize PaddedButton::minimumSizeHint() const { return sizeHint(); }

// With a symbol and a title the label is drawn here: the style centres a title wider than the room left
// beside the symbol over the symbol itself, which a compact button's title is.
void PaddedButton::paintEvent(QPaintEvent* event) {
    if (!symbolAndTitle()) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString title = option.text;
    // With text and icon cleared from the option, the style has no label of its own to draw. The
    // title was copied out first for that reason.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    const QRect content = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const QPixmap symbol = icon().pixmap(iconSize(), devicePixelRatio(), isEnabled() ? QIcon::Normal : QIcon::Disabled,
                                         isChecked() ? QIcon::On : QIcon::Off);
    if (titleUnderSymbol()) {
        const int line = textLineHeight(font());
        const int top = content.top() + (content.height() - (iconSize().height() + kUnderGap + line)) / 2;
        // QRect::center() rounds down for an even width, which the + 1 makes up for: in 80 px
        // starting at 0 the centre is 39, so a 16 px symbol starts at 39 - 8 + 1 = 32, with 32 px
        // on either side.
        painter.drawPixmap(QRect(QPoint(content.center().x() - iconSize().width() / 2 + 1, top), iconSize()), symbol);
        const QRect titleRect(content.left(), top + iconSize().height() + kUnderGap, content.width(), line);
        painter.drawItemText(titleRect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextShowMnemonic, option.palette,
                             isEnabled(), title, QPalette::ButtonText);
    } else {
        // The symbol and its title as one block, centred on the whole button: its own padding is the margin.
        const int titleWidth = fittingTextWidth(font(), QString(title).remove(QLatin1Char('&')));
        const int block = iconSize().width() + kIconGap + titleWidth;
        // At 120 px wide, a block of 16 + 4 + 60 = 80 starts at 20. In a narrower button the start
        // never falls below the padding, so the title gives way on the right instead.
        const int left = std::max(m_padding, (width() - block) / 2);
        const int middle = content.center().y();
        painter.drawPixmap(QRect(QPoint(left, middle - iconSize().height() / 2), iconSize()), symbol);
        const QRect titleRect(left + iconSize().width() + kIconGap, content.top(),
                              std::max(0, width() - m_padding / 2 - (left + iconSize().width() + kIconGap)),
                              content.height());
        painter.drawItemText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, option.palette,
                             isEnabled(), title, QPalette::ButtonText);
    }
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies the base part of the option, such as state and palette; the rectangle is then
        // replaced by the style's focus rectangle.
        focus.QStyleOption::operator=(option);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

}  // namespace nuvra
