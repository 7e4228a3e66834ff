#include "Views/Kit/PlainLabel.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>

namespace nuvra {

namespace {

// Keeps the room its font needs above and below its text, whatever font it is given later.
class RoomyLabel : public QLabel {
public:
    RoomyLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
        setTextFormat(Qt::PlainText);
        keepEdgeRoom();
    }

protected:
    // Wrapped lines as QLabel draws them, but never cut to its contents: where the lines fill the label, Qt
    // clips them there, and the dot of İ over the first line falls in the room kept for it, outside.
    void paintEvent(QPaintEvent* event) override {
        if (!wordWrap() || text().isEmpty() || textFormat() != Qt::PlainText) return QLabel::paintEvent(event);
        QPainter painter(this);
        drawFrame(&painter);
        const int inset = margin();
        const QRect area = contentsRect().adjusted(inset, inset, -inset, -inset);
        const int flags =
            int(QStyle::visualAlignment(layoutDirection(), alignment())) | Qt::TextWordWrap | Qt::TextDontClip;
        style()->drawItemText(&painter, area, flags, palette(), isEnabled(), text(), foregroundRole());
    }

    void changeEvent(QEvent* event) override {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange) keepEdgeRoom();
    }

private:
    void keepEdgeRoom() {
        const int room = textEdgeRoom(font());
        const QMargins margins = contentsMargins();
        if (margins.top() != room || margins.bottom() != room)
            setContentsMargins(margins.left(), room, margins.right(), room);
    }
};

}  // namespace

QLabel* makePlainLabel(const QString& text, QWidget* parent) { return new RoomyLabel(text, parent); }

QLabel* makeTightPlainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    showPlainText(label, text);
    return label;
}

QLabel* makeTightPlainLabel(QWidget* parent) { return makeTightPlainLabel({}, parent); }

void showPlainText(QLabel* label, const QString& text) {
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

QLabel* makePlainLabel(const QString& text, TextStyle style, std::optional<ColorRole> color, TextStyleOptions options,
                       QWidget* parent) {
    QLabel* label = makePlainLabel(text, parent);
    setTextStyle(label, style, options);
    if (color) setTextColorRole(label, *color);
    return label;
}

}  // namespace nuvra
