/*
 * Switches between two stacked covers and keeps the one shown in step with the session, the runner
 * and the running operation. All of that happens in refresh(), which picks the cover, fills the
 * fitting card and, only when the cover changed, switches the page and moves the focus. Cancelling
 * leaves here as one signal, whether it came from a card or from Escape.
 */
#include "Views/Main/GlobalOverlay.h"

#include <QPainter>
#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/Session/SessionController.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/Motion.h"
#include "Views/Main/HealthProgressCard.h"
#include "Views/Main/InactivityLockCover.h"
#include "Views/Main/ProgressCard.h"

namespace nuvra {

namespace {

constexpr double kProgressBackdropOpacity = 0.88;

// The progress cover's own backdrop under its card.
class ProgressBackdrop : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), withOpacity(kitColor(ColorRole::windowBackground, palette()), kProgressBackdropOpacity));
    }
};

}  // namespace

GlobalOverlay::GlobalOverlay(SessionController& session, const OperationRunner& runner, OperationController& operations,
                             std::function<void()> restartCountdown, const SettingsStore* settings, QWidget* parent)
    : QWidget(parent), m_session(session), m_runner(runner), m_operations(operations), m_settings(settings) {
    setObjectName(QStringLiteral("globalOverlay"));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_lock = new InactivityLockCover(session, std::move(restartCountdown), this);
    m_progressCover = new ProgressBackdrop(this);
    m_progressCover->setObjectName(QStringLiteral("progressCover"));
    m_progressCover->setFocusPolicy(Qt::StrongFocus);
    auto* centre = new QVBoxLayout(m_progressCover);
    centre->setContentsMargins(32, 32, 32, 32);
    m_card = new ProgressCard(m_progressCover);
    m_healthCard = new HealthProgressCard(m_progressCover);
    // Both cards share this column between two equal stretches; refresh() shows one at a time, so
    // the visible one is centred.
    centre->addStretch(1);
    centre->addWidget(m_card, 0, Qt::AlignCenter);
    centre->addWidget(m_healthCard, 0, Qt::AlignCenter);
    centre->addStretch(1);
    m_stack->addWidget(m_lock);
    m_stack->addWidget(m_progressCover);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_progressCover);
    // Escape works wherever the focus is in the window, but a shortcut is inactive while its
    // parent widget is hidden, so it cancels nothing under the lock cover.
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &GlobalOverlay::cancelRequested);
    connect(m_card, &ProgressCard::cancelRequested, this, &GlobalOverlay::cancelRequested);
    connect(m_healthCard, &HealthProgressCard::cancelRequested, this, &GlobalOverlay::cancelRequested);
    // Matches the initial CoverKind::none: a first refresh with nothing to cover finds no change
    // and returns with the overlay still hidden.
    hide();
}

// The card keeps its last visibility after the progress cover goes, so the cover is tested too.
bool GlobalOverlay::showsHealthCard() const { return m_cover == CoverKind::progress && !m_healthCard->isHidden(); }

void GlobalOverlay::refresh() {
    const CoverKind cover = chooseCover(m_session.isLockedByInactivity(), m_runner.isBusy());
    const bool changed = cover != m_cover;
    // Only the lock's coming and going is eased; the progress cover switches at once.
    const bool lockChanged = (cover == CoverKind::lock) != (m_cover == CoverKind::lock);
    // Constructed before the cover is switched and destroyed when refresh() returns, so its
    // lifetime spans the whole change.
    const CrossFade fade(lockChanged ? parentWidget() : nullptr, MotionKind::lockCover, animationsEnabled(m_settings));
    m_cover = cover;
    // Runs on every refresh, before the early return below: values move, and a cancelled health
    // check swaps cards, while the cover stays the same.
    if (cover == CoverKind::progress) {
        const bool health = showsHealthCheckCard(m_operations.runningOperationKind(), m_operations.isCancelling());
        m_card->setVisible(!health);
        m_healthCard->setVisible(health);
        if (health)
            m_healthCard->setValues(m_operations.statusMessage(), m_operations.progressDetail(),
                                    m_operations.progressValue());
        else
            m_card->setValues(m_operations.statusMessage(), m_operations.progressDetail(),
                              m_operations.progressValue(), m_operations.sideNote());
    }
    // Without this, each progress update would raise the overlay and take the focus again.
    if (!changed) return;
    if (cover == CoverKind::none) {
        hide();
        return;
    }
    m_stack->setCurrentWidget(cover == CoverKind::lock ? static_cast<QWidget*>(m_lock) : m_progressCover);
    raise();
    show();
    // Keys go to the cover, not to the controls it hides.
    QWidget* focusTarget =
        cover == CoverKind::lock ? m_lock->findChild<QWidget*>(QStringLiteral("lock.unlock")) : m_progressCover;
    // The lock's target is found by object name, so "lock.unlock" must stay the same in the lock
    // cover.
    focusTarget->setFocus(Qt::OtherFocusReason);
}

// Paints nothing itself; what is seen comes from the stack's current page.
void GlobalOverlay::paintEvent(QPaintEvent*) {}

}  // namespace nuvra
