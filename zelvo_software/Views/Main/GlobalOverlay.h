#pragma once

#include <QWidget>
#include <functional>

#include "Views/Main/CoverState.h"

class QStackedLayout;

namespace nuvra {

class HealthProgressCard;
class InactivityLockCover;
class OperationController;
class OperationRunner;
class ProgressCard;
class SessionController;
class SettingsStore;

// What lies over the main window's content: the inactivity lock, else the running operation's
// progress while the runner is busy, else nothing (and then the overlay is hidden so the window takes input).
// `refresh()` reads the session, the runner and the operation framework; the main window calls it once per
// event-loop turn after a change.
class GlobalOverlay : public QWidget {
    Q_OBJECT
public:
    // `settings` holds the choice to show animations (the lock comes and goes with a fade); may be null.
    GlobalOverlay(SessionController& session, const OperationRunner& runner, OperationController& operations,
                  std::function<void()> restartCountdown, const SettingsStore* settings, QWidget* parent = nullptr);

    void refresh();
    CoverKind cover() const { return m_cover; }
    InactivityLockCover* lockCover() const { return m_lock; }
    ProgressCard* progressCard() const { return m_card; }
    HealthProgressCard* healthCard() const { return m_healthCard; }
    bool showsHealthCard() const;

signals:
    void cancelRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SessionController& m_session;
    const OperationRunner& m_runner;
    OperationController& m_operations;
    const SettingsStore* m_settings;
    CoverKind m_cover = CoverKind::none;
    InactivityLockCover* m_lock;
    QWidget* m_progressCover;
    ProgressCard* m_card;
    HealthProgressCard* m_healthCard;
    QStackedLayout* m_stack;
};

}  // namespace nuvra
