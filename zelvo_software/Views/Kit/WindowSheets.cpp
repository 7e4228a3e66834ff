#include "Views/Kit/WindowSheets.h"

#include <QCoreApplication>
#include <QTimer>
#include <QVariant>
#include <utility>

namespace nuvra {

namespace {

const QString kRegistryName = QStringLiteral("windowSheets");
// On an adopted window: the registry it stands over.
constexpr const char* kAdoptedBy = "nuvraWindowSheets";

void showSheet(QWidget* sheet) {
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

void WindowSheets::presentIn(const QWidget* parent, QWidget* sheet) {
    if (WindowSheets* sheets = of(parent))
        sheets->present(sheet);
    else
        showSheet(sheet);
}

void WindowSheets::track(QWidget* sheet) {
    m_sheets.removeAll(nullptr);
    if (sheet && !m_sheets.contains(sheet)) m_sheets.append(sheet);
}

void WindowSheets::present(QWidget* sheet) {
    track(sheet);
    if (!m_covered) {
        showSheet(sheet);
        return;
    }
    m_waiting.removeAll(nullptr);
    m_waiting.append(sheet);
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
    if (!covered) QTimer::singleShot(0, this, &WindowSheets::showWaiting);
}

void WindowSheets::showWaiting() {
    if (m_covered) return;
    const QList<QPointer<QWidget>> waiting = std::exchange(m_waiting, {});
    for (const QPointer<QWidget>& sheet : waiting)
        if (sheet) showSheet(sheet);
}

void WindowSheets::closeAll() {
    ++m_locks;
    const QList<QPointer<QWidget>> waiting = std::exchange(m_waiting, {});
    for (const QPointer<QWidget>& sheet : waiting)
        if (sheet) closeSheet(sheet);
    // Newest first: a key-file panel goes before the prompt it was opened from.
    const QList<QPointer<QWidget>> sheets = std::exchange(m_sheets, {});
    for (auto it = sheets.crbegin(); it != sheets.crend(); ++it)
        if (*it) closeSheet(*it);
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
