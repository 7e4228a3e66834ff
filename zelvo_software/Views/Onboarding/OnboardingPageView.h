#pragma once

#include <QWidget>

#include "Views/Onboarding/OnboardingPages.h"

namespace nuvra {

// One onboarding page: the symbol in its tinted circle, title and subtitle, and the bullet lines.
class OnboardingPageView : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingPageView(const OnboardingPage& item, QWidget* parent = nullptr);
};

// The row of capsules under the page: the current one wide and in the accent colour.
class OnboardingIndicator : public QWidget {
    Q_OBJECT
public:
    OnboardingIndicator(int count, QWidget* parent = nullptr);
    void setCurrent(int index);
    int current() const { return m_current; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_count;
    int m_current = 0;
    int m_previous = 0;
    qreal m_progress = 1.0;  // of the animation from the previous page to the current one
};

}  // namespace nuvra
