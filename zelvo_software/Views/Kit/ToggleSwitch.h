#pragma once

#include <QAbstractButton>

namespace nuvra {

// An on/off switch: a checkable button drawn as a track with a knob; Space toggles it, its text (if
// any) is its accessible name.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
};

}  // namespace nuvra
