/*
 * Shows read-only text that can be selected and copied, wrapped to the viewport's width. setText
 * cuts the text at its line breaks into paragraphs, each with a layout that reads its stretch of
 * the one string in place; that string must therefore stay unchanged while layouts exist. layOut
 * stacks the paragraphs and records their tops, which painting and hit testing then rely on. The
 * selection is a pair of offsets into the whole string, moved by mouse and keys and mapped back to
 * each paragraph when painted.
 */
#include "Views/Gallery/GalleryTextView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "Core/Wiping.h"
#include "Views/Kit/ClipboardAccess.h"

namespace nuvra {

namespace {

// Around the text, as a text document has it.
constexpr int kTextMargin = 4;

}  // namespace

GalleryTextView::GalleryTextView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    // Lines wrap at the viewport's width, so there is nothing to scroll to sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Goes through clear() so that the text is wiped with the view.
GalleryTextView::~GalleryTextView() { clear(); }

// `text` must not be a view of the text shown now: clear() wipes that before the copy is taken.
// "ab" with a line break after it makes two paragraphs, at 0 with length 2 and at 3 with length 0.
void GalleryTextView::setText(QStringView text) {
    clear();
    m_text = text.toString();
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = m_text.indexOf(u'\n', start);
        const qsizetype length = (end < 0 ? m_text.size() : end) - start;
        Paragraph paragraph;
        paragraph.start = start;
        // A raw view: the layout reads the view's string where it is.
        paragraph.layout =
            std::make_unique<QTextLayout>(QString::fromRawData(m_text.constData() + start, length), font(), viewport());
        QTextOption option;
        // A word longer than the line is broken anywhere rather than running out of view.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        paragraph.layout->setTextOption(option);
        m_paragraphs.push_back(std::move(paragraph));
        if (end < 0) break;
        start = end + 1;
    }
    // layOut returns at once for an unchanged width; -1 matches none, so the new paragraphs are
    // laid out.
    m_width = -1;
    layOut();
}

void GalleryTextView::clear() {
    // The layouts read the string: they go first.
    m_paragraphs.clear();
    wipeInPlace(m_text);
    // Offsets into the old text would point past the end of a shorter new one.
    m_anchor = m_cursor = 0;
    m_height = 0;
    adjustScrollBars();
    viewport()->update();
}

QString GalleryTextView::selectedText() const {
    // Dragging backwards puts the cursor before the anchor: anchor 7 and cursor 3 select 4 units
    // from 3.
    const auto [first, last] = std::minmax(m_anchor, m_cursor);
    return m_text.mid(first, last - first);
}

// Wraps each paragraph anew, which is costly for long texts, hence the early return when only the
// height changed.
void GalleryTextView::layOut() {
    const int width = std::max(1, viewport()->width() - 2 * kTextMargin);
    if (width == m_width) return;
    m_width = width;
    int top = kTextMargin;
    for (Paragraph& paragraph : m_paragraphs) {
        paragraph.top = top;
        QTextLayout& layout = *paragraph.layout;
        layout.beginLayout();
        qreal y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        top += int(std::ceil(y));
    }
    m_height = top + kTextMargin;
    adjustScrollBars();
}

void GalleryTextView::adjustScrollBars() {
    const int page = viewport()->height();
    // Text 1000 high in a viewport of 300 scrolls from 0 to 700.
    verticalScrollBar()->setRange(0, std::max(0, m_height - page));
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setSingleStep(fontMetrics().lineSpacing());
}

void GalleryTextView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    layOut();
    // Needed although layOut does it too: with the width unchanged layOut returns before that, yet
    // the page height may be new.
    adjustScrollBars();
}

void GalleryTextView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const int scrolled = verticalScrollBar()->value();
    // Exposed area in the text's coordinates, where the paragraphs' tops are; only drawing
    // subtracts the scroll position again.
    const QRect exposed = event->rect().translated(0, scrolled);
    const auto [first, last] = std::minmax(m_anchor, m_cursor);
    QTextLayout::FormatRange selected;
    selected.format.setBackground(palette().brush(QPalette::Highlight));
    selected.format.setForeground(palette().brush(QPalette::HighlightedText));
    painter.setPen(palette().color(QPalette::Text));
    for (const Paragraph& paragraph : m_paragraphs) {
        const QRectF bounds = paragraph.layout->boundingRect().translated(kTextMargin, paragraph.top);
        // Tops grow from paragraph to paragraph, so none further down can be exposed.
        if (bounds.top() > exposed.bottom()) break;
        if (bounds.bottom() < exposed.top()) continue;
        QList<QTextLayout::FormatRange> selections;
        const qsizetype length = paragraph.layout->text().size();
        // The selection's part in this paragraph, counted from its start: 12 to 40 in a paragraph
        // at 10 of length 5 gives 2 to 5. One outside the selection gets an end no greater than
        // its start and is drawn plain.
        const qsizetype from = std::max(first, paragraph.start) - paragraph.start;
        const qsizetype to = std::min(last, paragraph.start + length) - paragraph.start;
        if (to > from) {
            selected.start = int(from);
            selected.length = int(to - from);
            selections.append(selected);
        }
        paragraph.layout->draw(&painter, QPointF(kTextMargin, paragraph.top - scrolled), selections);
    }
}

// Finds the last paragraph whose top is not below the point. With tops 4, 20 and 52, a y of 30
// lands in the second, 10 down. Points above the text fall to the first paragraph and points below
// it to the last line, so a drag may leave the viewport.
qsizetype GalleryTextView::offsetAt(QPoint point) const {
    if (m_paragraphs.empty()) return 0;
    const int y = point.y() + verticalScrollBar()->value();
    auto paragraph = std::upper_bound(m_paragraphs.begin(), m_paragraphs.end(), y,
                                      [](int at, const Paragraph& each) { return at < each.top; });
    if (paragraph != m_paragraphs.begin()) --paragraph;
    const QTextLayout& layout = *paragraph->layout;
    const qreal inside = y - paragraph->top;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (inside < line.y() + line.height() || i == layout.lineCount() - 1)
            return paragraph->start + line.xToCursor(point.x() - kTextMargin);
    }
    return paragraph->start;
}

void GalleryTextView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    m_cursor = offsetAt(event->position().toPoint());
    // With Shift the anchor stays, and the selection is extended to the click.
    if (!(event->modifiers() & Qt::ShiftModifier)) m_anchor = m_cursor;
    viewport()->update();
}

void GalleryTextView::mouseMoveEvent(QMouseEvent* event) {
    // A move event names no button of its own, so the held ones are asked.
    if (!(event->buttons() & Qt::LeftButton)) return QAbstractScrollArea::mouseMoveEvent(event);
    m_cursor = offsetAt(event->position().toPoint());
    viewport()->update();
}

void GalleryTextView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::SelectAll)) {
        m_anchor = 0;
        m_cursor = m_text.size();
        viewport()->update();
    } else if (event->matches(QKeySequence::Copy)) {
        SystemClipboard clipboard;
        // Copying with nothing selected leaves the clipboard as it was.
        if (m_anchor != m_cursor) clipboard.setText(selectedText());
    } else {
        // Other keys go to the base class, which scrolls on the arrow and page keys.
        QAbstractScrollArea::keyPressEvent(event);
    }
}

}  // namespace nuvra
