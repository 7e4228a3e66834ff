/*
 * Sizes a read-only text edit so that a layout can treat it as a wrapping label. The height for a
 * width is measured on a copy of the document, capped at the line limit, and then widened by the
 * frame and the edge room. That edge room depends on the font, so it is set again as viewport
 * margins when the font changes, and heightForWidth() adds the same amount.
 */
#include "Views/Kit/WrappedValueText.h"

#include <QEvent>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <memory>

#include "Views/Kit/KitFonts.h"

namespace nuvra {

WrappedValueText::WrappedValueText(const QString& text, int maximumLines, QWidget* parent)
    : QTextEdit(parent), m_maximumLines(std::max(1, maximumLines)) {
    setReadOnly(true);
    setAcceptRichText(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setTabChangesFocus(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document()->setDocumentMargin(0);
    // Drawn on whatever it sits on, as a label is.
    viewport()->setAutoFillBackground(false);
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setPlainText(text);
    keepEdgeRoom();
}

void WrappedValueText::keepEdgeRoom() {
    const int room = textEdgeRoom(font());
    setViewportMargins(0, room, 0, room);
}

void WrappedValueText::setText(const QString& text) {
    // An equal text returns early, since setPlainText() would drop the person's selection.
    if (text == toPlainText()) return;
    setPlainText(text);
    updateGeometry();
}

int WrappedValueText::heightForWidth(int width) const {
    // Measured on a clone: setting a text width on the live document would lay out again what is
    // on screen.
    const std::unique_ptr<QTextDocument> measured(document()->clone());
    measured->setDefaultFont(font());
    measured->setDefaultTextOption(document()->defaultTextOption());
    measured->setDocumentMargin(document()->documentMargin());
    // At least 1, because a negative text width turns wrapping off in QTextDocument.
    measured->setTextWidth(std::max(1, width - 2 * frameWidth()));
    const int lines = int(std::ceil(measured->size().height()));
    // Both values are pixel heights: with 4 lines of 16 pixels, a text measuring 160 is capped at
    // 64.
    const int most = m_maximumLines * fontMetrics().lineSpacing();
    return std::min(lines, most) + 2 * frameWidth() + 2 * textEdgeRoom(font());
}

QSize WrappedValueText::sizeHint() const {
    const int width = fittingTextWidth(font(), toPlainText()) + 2 * frameWidth();
    return {width, heightForWidth(width)};
}

QSize WrappedValueText::minimumSizeHint() const {
    return {fontMetrics().averageCharWidth() * 4, textLineHeight(font()) + 2 * frameWidth()};
}

void WrappedValueText::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        keepEdgeRoom();
        updateGeometry();
    }
}

}  // namespace nuvra
