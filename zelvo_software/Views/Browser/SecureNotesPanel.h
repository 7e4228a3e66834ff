#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace nuvra {

class CreationController;
class SessionController;

// The secure notes card of the workspace: a monospaced editor bound to the engine's `secureNotes`, its
// character count, and a "Kilitli" line while the vault is covered by the inactivity lock (the editor
// is then read-only). Text the engine puts in replaces the editor's history, so undo can never bring
// one vault's notes back into another.
class SecureNotesPanel : public QWidget {
    Q_OBJECT

public:
    SecureNotesPanel(CreationController& creation, SessionController& session, QWidget* parent = nullptr);

    // User-perceived characters (grapheme clusters), not bytes or code units.
    static qsizetype characterCount(const QString& text);
    QPlainTextEdit* editor() const { return m_editor; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void followEngine();
    void followLock();
    void refreshCount();

    CreationController& m_creation;
    SessionController& m_session;
    QPlainTextEdit* m_editor = nullptr;
    QLabel* m_count = nullptr;
    QWidget* m_locked = nullptr;
    bool m_writing = false;
};

}  // namespace nuvra
