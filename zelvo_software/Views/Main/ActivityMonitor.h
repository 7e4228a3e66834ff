#pragma once

#include <QObject>
#include <functional>

namespace nuvra {

// Watches the application's input for the inactivity countdown: left or right button presses, mouse
// moves, key presses and wheel turns restart it; releases, other buttons and key releases do not.
// One type test per event, nothing else: it sees every mouse move of every window.
class ActivityMonitor : public QObject {
    Q_OBJECT
public:
    explicit ActivityMonitor(std::function<void()> onActivity, QObject* parent = nullptr);
    ~ActivityMonitor() override;

    // Installs on the application once; a second call does nothing.
    void install();
    void remove();
    bool isInstalled() const { return m_installed; }

    static bool isActivity(const QEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_onActivity;
    bool m_installed = false;
};

}  // namespace nuvra
