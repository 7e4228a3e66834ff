#pragma once

#include <QWidget>
#include <functional>

class QPushButton;

namespace nuvra {

class SessionController;

// The screen over the main window while the open vault is locked by inactivity: confirm the device's
// owner to lift the lock (the countdown restarts), or close the vault. Focus moves here when it shows.
class InactivityLockCover : public QWidget {
    Q_OBJECT
public:
    // `restartCountdown` is the main window's countdown reset, run after a confirmed unlock.
    InactivityLockCover(SessionController& session, std::function<void()> restartCountdown, QWidget* parent = nullptr);

    void unlockWithDeviceOwner();
    void closeVault();
    // The device-owner reply: only a true one lifts the lock.
    void deviceOwnerReplied(bool success);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Return asks for the confirmation wherever the cover's focus is.
    void keyPressEvent(QKeyEvent* event) override;

private:
    SessionController& m_session;
    std::function<void()> m_restartCountdown;
    QPushButton* m_unlock;
};

}  // namespace nuvra
