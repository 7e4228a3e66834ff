#include "Views/Kit/PaddedButton.h"

namespace nuvra {

namespace {
constexpr int kIconGap = 4;  // what QPushButton leaves between its icon and its text
}

PaddedButton::PaddedButton(const QString& text, QWidget* parent, int padding, int minimumHeight)
    : QPushButton(text, parent), m_padding(padding), m_minimumHeight(minimumHeight) {}

PaddedButton::PaddedButton(const QIcon& icon, const QString& text, QWidget* parent, int padding)
    : PaddedButton(text, parent, padding) {
    setIcon(icon);
}

void PaddedButton::setCompact(bool compact) {
    m_compact = compact;
    updateGeometry();
}

QSize PaddedButton::sizeHint() const {
    QSize hint = QPushButton::sizeHint();
    int label = fontMetrics().size(Qt::TextShowMnemonic, text()).width();
    if (!icon().isNull()) label += iconSize().width() + kIconGap;
    hint.setWidth(m_compact ? label + 2 * m_padding : std::max(hint.width(), label + 2 * m_padding));
    hint.setHeight(std::max(hint.height(), m_minimumHeight));
    return hint;
}

QSize PaddedButton::minimumSizeHint() const { return sizeHint(); }

}  // namespace nuvra
