#pragma once

namespace nuvra {

// The inactivity countdown of the main window, in whole seconds. It counts only while a vault is open
// and not locked; at zero it asks for the lock and starts again from the full period.
class AutoLockCountdown {
public:
    // max(minutes, 1) × 60.
    static int periodSeconds(int autoLockMinutes);

    int timeRemaining() const { return m_remaining; }
    void reset(int autoLockMinutes) { m_remaining = periodSeconds(autoLockMinutes); }
    // One second passed. True when this tick reached zero: the caller locks the vault.
    bool tick(bool isPreviewMode, bool isLocked, int autoLockMinutes);

private:
    int m_remaining = 300;
};

}  // namespace nuvra
