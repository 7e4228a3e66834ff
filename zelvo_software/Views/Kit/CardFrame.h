#pragma once

#include <QFrame>
#include <optional>

#include "Views/Kit/KitColors.h"

class QVBoxLayout;

namespace nuvra {

// The rounded panel every grouped content sits on: a card background, a hairline border, optional
// tint (a faint wash and a tinted border, for status cards). Children go into `body()`.
class CardFrame : public QFrame {
    Q_OBJECT
public:
    explicit CardFrame(QWidget* parent = nullptr);

    QVBoxLayout* body() const { return m_body; }
    void setTint(ColorRole role);  // a tinted card
    std::optional<ColorRole> cardTint() const;
    void setCornerRadius(int radius);
    void setPadding(int padding);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_body;
    bool m_tinted = false;
    ColorRole m_tint = ColorRole::accent;
    int m_radius = 10;
};

}  // namespace nuvra
