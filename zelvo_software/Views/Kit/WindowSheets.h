#pragma once

#include <QDialog>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QtGlobal>
#include <coroutine>
#include <memory>

namespace nuvra {

// The panels, prompts and dialogs a window has open, and how many times the window was locked. The lock
// closes every one of them at once; a flow that asked one of them something before the latest lock ends
// without acting on the answer (LockWatch). One per main window, found from any widget inside it.
class WindowSheets : public QObject {
    Q_OBJECT
public:
    explicit WindowSheets(QWidget* window);

    // The registry of the window `widget` stands in (following parents across nested windows); none for a
    // widget of no window that has one.
    static WindowSheets* of(const QWidget* widget);
    // Tracks `sheet` in the registry of `parent`'s window, when there is one.
    static void trackIn(const QWidget* parent, QWidget* sheet);

    void track(QWidget* sheet);
    // The lock came: every tracked sheet still open is closed (a dialog is rejected), and flows that asked
    // before now drop their answers.
    void closeAll();
    quint64 locks() const { return m_locks; }
    // The tracked sheets still shown.
    QList<QWidget*> openSheets() const;

private:
    QList<QPointer<QWidget>> m_sheets;
    quint64 m_locks = 0;
};

// Taken when a flow asks the person something; afterwards it says whether the window was locked meanwhile
// (or is gone). A widget outside any registered window is never locked.
class LockWatch {
public:
    explicit LockWatch(const QWidget* inWindow);
    bool lockedSince() const;

private:
    QPointer<WindowSheets> m_sheets;
    bool m_watching = false;
    quint64 m_locks = 0;
};

// `co_await SheetResult(dialog)`: the dialog's result code once it finishes; Rejected when it is destroyed
// first, on the next event-loop turn (its parents are gone by then). The dialog must already be open.
class SheetResult {
public:
    explicit SheetResult(QDialog* dialog);
    bool await_ready() const noexcept { return !m_dialog; }
    void await_suspend(std::coroutine_handle<> waiting);
    int await_resume() const noexcept { return m_state->result; }

private:
    struct State {
        bool ended = false;
        int result = QDialog::Rejected;
    };
    QPointer<QDialog> m_dialog;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

}  // namespace nuvra
