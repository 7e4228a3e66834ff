#include "Views/Kit/PlainLabel.h"

#include <QEvent>
#include <QLabel>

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
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QLabel* makeTightPlainLabel(QWidget* parent) { return makeTightPlainLabel({}, parent); }

QLabel* makePlainLabel(const QString& text, TextStyle style, std::optional<ColorRole> color, TextStyleOptions options,
                       QWidget* parent) {
    QLabel* label = makePlainLabel(text, parent);
    setTextStyle(label, style, options);
    if (color) setTextColorRole(label, *color);
    return label;
}

}  // namespace nuvra
