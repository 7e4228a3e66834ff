#pragma once

#include <QWidget>

#include "Views/Kit/KitColors.h"

namespace nuvra {

// A small solid badge: a count or a one-word state in white on a tint ("3", "Yeni"). Hidden while
// its text is empty.
class StatusBadge : public QWidget {
    Q_OBJECT
public:
    explicit StatusBadge(const QString& text = {}, ColorRole tint = ColorRole::red, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setTint(ColorRole tint);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    ColorRole m_tint;
};

}  // namespace nuvra
