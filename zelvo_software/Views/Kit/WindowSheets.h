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

// What a sheet is to the person: asked in a flow they started (a prompt, a panel, a question), shown at once
// unless the lock covers the vault; or told of something that happened (an alert, a result), which waits as
// well for a running operation's cover, where it would hide the cover's cancel.
enum class SheetKind { asked, told };

// The one registry of what stands over a window's vault: the panels, prompts, dialogs and popovers open
// over it, and the windows of their own that act on it (the settings window). Every presenter goes through
// it, and the lock treats all of it one way: every lock closes all of it (and any other window inside the
// window) but what is told and still waits to be seen, and a sheet presented while the cover is up waits
// hidden until the cover lifts (a told one until no operation's cover is up either). A flow that asked
// one of them something before the latest lock ends without acting on the answer (LockWatch). One per main
// window, found from any widget inside it or inside a window it adopted.
class WindowSheets : public QObject {
    Q_OBJECT
public:
    explicit WindowSheets(QWidget* window);

    // The registry of the window `widget` stands in (following parents across nested windows and adopted
    // ones); none for a widget of no window that has one.
    static WindowSheets* of(const QWidget* widget);
    // Presents `sheet` (a dialog opened with open(), anything else shown) through the registry of
    // `parent`'s window; without one, at once. Either way it is kept over its window (keepOverItsWindow).
    static void presentIn(const QWidget* parent, QWidget* sheet, SheetKind kind = SheetKind::asked);

    // Tracks `sheet` and shows it, now or once the covers it waits for lift, in the order presented.
    void present(QWidget* sheet, SheetKind kind = SheetKind::asked);
    // A window of its own over the vault: closed by every lock, and what opens over it is tracked here.
    void adopt(QWidget* window);
    // The cover over the vault came or went; the sheets waiting for it show on the next turn (a lock that
    // closes the vault right after the cover goes closes them unseen).
    void setCovered(bool covered);
    // A running operation's cover came or went (OperationCoverWait); what is told waits for it too.
    void setOperationCovered(bool covered);
    // The lock came: everything tracked and every window inside the window or an adopted one is closed (a
    // dialog is rejected), waiting sheets with them, and flows that asked before now drop their answers.
    void closeAll();
    quint64 locks() const { return m_locks; }
    // The window it stands for.
    QWidget* window() const { return m_window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Waiting {
        QPointer<QWidget> sheet;
        SheetKind kind;
    };
    void track(QWidget* sheet);
    bool mayShow(SheetKind kind) const;
    void showWaitingSoon();
    void showWaiting();

    QWidget* m_window;
    QList<QPointer<QWidget>> m_sheets;
    QList<Waiting> m_waiting;
    QList<QPointer<QWidget>> m_adopted;
    bool m_covered = false;
    bool m_operationCovered = false;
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
// first, on the next event-loop turn (its parents are gone by then). The dialog must already be presented.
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
