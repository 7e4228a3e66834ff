#include "Views/Kit/WindowSheets.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QVariant>
#include <algorithm>
#include <utility>

#include "Views/Kit/DesktopWindows.h"

namespace nuvra {

namespace {

const QString kRegistryName = QStringLiteral("windowSheets");
// On an adopted window: the registry it stands over.
constexpr const char* kAdoptedBy = "nuvraWindowSheets";

void showSheet(QWidget* sheet) {
    // Over its window as it is now, the first time too.
    keepOverItsWindow(sheet);
    if (auto* dialog = qobject_cast<QDialog*>(sheet))
        dialog->open();
    else
        sheet->show();
}

// A dialog ends as a cancel, so the flow that asked it goes on; a hidden one never shown too.
void closeSheet(QWidget* sheet) {
    const QPointer<QWidget> guard(sheet);
    if (auto* dialog = qobject_cast<QDialog*>(sheet))
        dialog->isVisible() ? dialog->reject() : dialog->done(QDialog::Rejected);
    if (guard) guard->close();
    // A sheet that refuses to close (its close is a cancel signal) is still taken out of sight.
    if (guard) guard->hide();
}

}  // namespace

WindowSheets::WindowSheets(QWidget* window) : QObject(window), m_window(window) { setObjectName(kRegistryName); }

WindowSheets* WindowSheets::of(const QWidget* widget) {
    for (const QWidget* at = widget; at; at = at->parentWidget()) {
        if (auto* sheets = at->findChild<WindowSheets*>(kRegistryName, Qt::FindDirectChildrenOnly)) return sheets;
        if (auto* adopted = qobject_cast<WindowSheets*>(at->property(kAdoptedBy).value<QObject*>())) return adopted;
    }
    return nullptr;
}

void WindowSheets::presentIn(const QWidget* parent, QWidget* sheet, SheetKind kind) {
    if (WindowSheets* sheets = of(parent))
        sheets->present(sheet, kind);
    else
        showSheet(sheet);
}

void WindowSheets::track(QWidget* sheet) {
    m_sheets.removeAll(nullptr);
    if (sheet && !m_sheets.contains(sheet)) m_sheets.append(sheet);
}

bool WindowSheets::mayShow(SheetKind kind) const {
    return !m_covered && (kind == SheetKind::asked || !m_operationCovered);
}

void WindowSheets::present(QWidget* sheet, SheetKind kind) {
    track(sheet);
    m_waiting.removeIf([](const Waiting& waiting) { return !waiting.sheet; });
    // Behind one of its kind that waits: each comes in the order it was presented.
    const bool waitingBefore = std::any_of(m_waiting.cbegin(), m_waiting.cend(),
                                           [kind](const Waiting& waiting) { return waiting.kind == kind; });
    if (mayShow(kind) && !waitingBefore) {
        showSheet(sheet);
        return;
    }
    m_waiting.append({sheet, kind});
    sheet->installEventFilter(this);
}

bool WindowSheets::eventFilter(QObject* watched, QEvent* event) {
    // Closed by its owner before it was seen (an alert a newer one replaced): it never comes.
    if (event->type() == QEvent::Close) {
        m_waiting.removeIf([watched](const Waiting& waiting) { return waiting.sheet == watched; });
        watched->removeEventFilter(this);
    }
    return QObject::eventFilter(watched, event);
}

void WindowSheets::adopt(QWidget* window) {
    track(window);
    if (window->property(kAdoptedBy).value<QObject*>() == this) return;
    m_adopted.append(window);
    window->setProperty(kAdoptedBy, QVariant::fromValue<QObject*>(this));
    connect(this, &QObject::destroyed, window, [window] { window->setProperty(kAdoptedBy, QVariant()); });
}

void WindowSheets::setCovered(bool covered) {
    if (covered == m_covered) return;
    m_covered = covered;
    if (!covered) showWaitingSoon();
}

void WindowSheets::setOperationCovered(bool covered) {
    if (covered == m_operationCovered) return;
    m_operationCovered = covered;
    // At once, as the cover goes: an operation's own alert, told as it ends, comes with its end (a queue's run
    // stays covered between its jobs).
    if (!covered) showWaiting();
}

// After the lock's cover, on the next turn and only what may show by then: a lock that closes the vault right
// after its cover goes closes what waited unseen.
void WindowSheets::showWaitingSoon() { QTimer::singleShot(0, this, &WindowSheets::showWaiting); }

void WindowSheets::showWaiting() {
    const QList<Waiting> waiting = std::exchange(m_waiting, {});
    QList<SheetKind> held;
    for (const Waiting& next : waiting) {
        if (!next.sheet) continue;
        if (mayShow(next.kind) && !held.contains(next.kind)) {
            next.sheet->removeEventFilter(this);
            showSheet(next.sheet);
        } else {
            held.append(next.kind);
            m_waiting.append(next);
        }
    }
}

void WindowSheets::closeAll() {
    ++m_locks;
    // What is told and not seen yet stays told: it comes once the covers go.
    QList<QPointer<QWidget>> told;
    const QList<Waiting> waiting = std::exchange(m_waiting, {});
    for (const Waiting& next : waiting) {
        if (!next.sheet) continue;
        if (next.kind == SheetKind::told) {
            m_waiting.append(next);
            told.append(next.sheet);
        } else {
            next.sheet->removeEventFilter(this);
            closeSheet(next.sheet);
        }
    }
    // Newest first: a key-file panel goes before the prompt it was opened from.
    const QList<QPointer<QWidget>> sheets = std::exchange(m_sheets, told);
    for (auto it = sheets.crbegin(); it != sheets.crend(); ++it)
        if (*it && !told.contains(*it)) closeSheet(*it);
    // What was shown inside the window without the registry (a preview, an item's information, a question
    // of the settings window) goes too.
    QList<QWidget*> roots{m_window};
    for (const QPointer<QWidget>& adopted : std::as_const(m_adopted))
        if (adopted) roots.append(adopted);
    QList<QPointer<QWidget>> inside;
    for (QWidget* root : roots)
        for (QWidget* child : root->findChildren<QWidget*>())
            if (child->isWindow() && child->isVisible()) inside.append(child);
    for (const QPointer<QWidget>& child : inside)
        if (child && child->isVisible()) closeSheet(child);
}

LockWatch::LockWatch(const QWidget* inWindow) : m_sheets(WindowSheets::of(inWindow)) {
    m_watching = !m_sheets.isNull();
    if (m_sheets) m_locks = m_sheets->locks();
}

bool LockWatch::lockedSince() const {
    if (!m_watching) return false;
    return !m_sheets || m_sheets->locks() != m_locks;
}

SheetResult::SheetResult(QDialog* dialog) : m_dialog(dialog) {}

void SheetResult::await_suspend(std::coroutine_handle<> waiting) {
    const std::shared_ptr<State> state = m_state;
    // Whichever comes first resumes the flow, once.
    auto end = [state, waiting](int result) {
        if (state->ended) return;
        state->ended = true;
        state->result = result;
        waiting.resume();
    };
    QObject::connect(m_dialog, &QDialog::finished, m_dialog, end);
    // A dialog destroyed unfinished goes with its parent, which is itself on its way out (pointers to either
    // still read as set): the flow goes on once they are gone.
    QObject::connect(m_dialog, &QObject::destroyed,
                     [end] { QTimer::singleShot(0, QCoreApplication::instance(), [end] { end(QDialog::Rejected); }); });
}

}  // namespace nuvra
