#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <memory>
#include <vector>

class QTextLayout;

namespace nuvra {

// The gallery's text: bounded plain text, wrapped at the width and selectable by mouse and keyboard
// (select all, copy), laid out and drawn from the one string the view holds, which it wipes when it lets
// go. A text document would keep copies of an item's text (its piece table, each block's layout) in memory
// it frees without wiping.
class GalleryTextView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit GalleryTextView(QWidget* parent = nullptr);
    ~GalleryTextView() override;

    // Shows a copy of `text` of its own.
    void setText(QStringView text);
    // Wipes the text and shows none.
    void clear();
    const QString& text() const { return m_text; }
    QString selectedText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Paragraph {
        qsizetype start = 0;
        std::unique_ptr<QTextLayout> layout;  // over the view's own string: it copies none of it
        int top = 0;
    };

    void layOut();
    // The place in the text at `point` of the viewport.
    qsizetype offsetAt(QPoint point) const;
    void adjustScrollBars();

    QString m_text;
    std::vector<Paragraph> m_paragraphs;
    int m_width = -1;  // the width laid out for
    int m_height = 0;  // of the whole text
    qsizetype m_anchor = 0;
    qsizetype m_cursor = 0;
};

}  // namespace nuvra
