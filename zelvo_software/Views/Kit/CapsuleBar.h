#pragma once

#include <QWidget>

#include "Views/Kit/KitColors.h"

namespace nuvra {

// One bar of a bar chart: a capsule track over the whole width (the secondary colour at 10 %) and, at
// its leading edge, a capsule of the bar's colour at 70 % as wide as the share gives: max(minimum,
// width × fraction), the minimum alone for a fraction of 0 or less. The chart's rules (scales, floors,
// clamps) decide the share; this only paints it.
class CapsuleBar : public QWidget {
    Q_OBJECT
public:
    explicit CapsuleBar(ColorRole tint = ColorRole::accent, QWidget* parent = nullptr);

    void setTint(ColorRole tint);
    // `fraction` is clamped to [0, 1]; `minimumWidth` in points.
    void setShare(double fraction, double minimumWidth);
    double fraction() const { return m_fraction; }
    // The bar's painted width for a track of `trackWidth`.
    double barWidth(double trackWidth) const;

    QSize sizeHint() const override { return {120, kHeight}; }
    QSize minimumSizeHint() const override { return {20, kHeight}; }

    static constexpr int kHeight = 8;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorRole m_tint;
    double m_fraction = 0;
    double m_minimum = 0;
};

}  // namespace nuvra
