#pragma once

// The wizard's bar of step chips: each step's badge and title on a capsule, the current one on a wash
// of the accent colour, with short connectors between them.

#include <QString>
#include <QToolButton>

#include "Views/Kit/StateTint.h"

namespace nuvra {

// How one chip looks, from its step's place against the current step.
struct WizardStepChipLook {
    StateTint tint;       // the badge's colour: green for a done step, accent for the current, secondary after
    QString badgeSymbol;  // a done step's checkmark, else empty
    QString badgeText;    // the step's number from 1, else empty
    bool isCurrent;       // a semibold primary title on the accent wash
    double washOpacity;   // the capsule's accent wash; none off the current step
};

WizardStepChipLook wizardStepChipLook(int index, int current);

// One chip: a round badge and the step's title on a capsule. It paints itself, so no style's checked
// button shows through.
class WizardStepChip : public QToolButton {
    Q_OBJECT
public:
    explicit WizardStepChip(QWidget* parent = nullptr);
    void setLook(const WizardStepChipLook& look);
    const WizardStepChipLook& look() const { return m_look; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int kBadgeEdge = 26;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Checked is the current step, set by setLook: a click only asks to go to the step.
    void nextCheckState() override {}

private:
    QFont titleFont() const;

    WizardStepChipLook m_look{StateTint::secondary, {}, {}, false, 0.0};
};

// The short line between two chips.
class WizardStepConnector : public QWidget {
    Q_OBJECT
public:
    explicit WizardStepConnector(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {kMaximumWidth, 1}; }
    QSize minimumSizeHint() const override { return {4, 1}; }

    static constexpr int kMaximumWidth = 20;
    static constexpr double kOpacity = 0.2;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace nuvra
