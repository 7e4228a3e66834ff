#pragma once

#include <QWidget>

class QLabel;
class QHBoxLayout;
class QPushButton;

namespace nuvra {

class HistoryController;
class SessionController;
class SettingsStore;
class SymbolLabel;

// What the workspace shows while no vault is open and nothing is staged: an invitation to drop files or
// folders (the main window accepts the drop and says, through setTargeted, while a drag hovers) and up
// to three buttons that reopen the newest recent vaults through the engine's pending-open request.
class EmptyDropZoneView : public QWidget {
    Q_OBJECT

public:
    // `settings` holds the choice to show animations (the targeted look eases in); may be null.
    EmptyDropZoneView(HistoryController& history, SessionController& session, QWidget* parent = nullptr,
                      const SettingsStore* settings = nullptr);

    bool isTargeted() const { return m_targeted; }
    void setTargeted(bool targeted);
    QList<QPushButton*> recentButtons() const { return m_recentButtons; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshRecents();
    void refreshLook();

    HistoryController& m_history;
    SessionController& m_session;
    const SettingsStore* m_settings;
    bool m_targeted = false;
    SymbolLabel* m_symbol = nullptr;
    QLabel* m_title = nullptr;
    QWidget* m_recents = nullptr;
    QHBoxLayout* m_recentRow = nullptr;
    QList<QPushButton*> m_recentButtons;
};

}  // namespace nuvra
