#include "Views/Kit/WindowSheets.h"

#include <QCoreApplication>
#include <QTimer>

namespace nuvra {

namespace {
const QString kRegistryName = QStringLiteral("windowSheets");
}  // namespace

WindowSheets::WindowSheets(QWidget* window) : QObject(window) { setObjectName(kRegistryName); }

WindowSheets* WindowSheets::of(const QWidget* widget) {
    for (const QWidget* at = widget; at; at = at->parentWidget())
        if (auto* sheets = at->findChild<WindowSheets*>(kRegistryName, Qt::FindDirectChildrenOnly)) return sheets;
    return nullptr;
}

void WindowSheets::trackIn(const QWidget* parent, QWidget* sheet) {
    if (WindowSheets* sheets = of(parent)) sheets->track(sheet);
}

void WindowSheets::track(QWidget* sheet) {
    m_sheets.removeAll(nullptr);
    if (sheet && !m_sheets.contains(sheet)) m_sheets.append(sheet);
}

void WindowSheets::closeAll() {
    ++m_locks;
    // Newest first: a key-file panel goes before the prompt it was opened from.
    const QList<QPointer<QWidget>> sheets = m_sheets;
    m_sheets.clear();
    for (auto it = sheets.crbegin(); it != sheets.crend(); ++it) {
        QWidget* sheet = *it;
        if (!sheet) continue;
        if (auto* dialog = qobject_cast<QDialog*>(sheet); dialog && dialog->isVisible())
            dialog->reject();
        else
            sheet->close();
        // A sheet that refuses to close (its close is a cancel signal) is still taken out of sight.
        if (*it) (*it)->hide();
    }
}

QList<QWidget*> WindowSheets::openSheets() const {
    QList<QWidget*> open;
    for (const QPointer<QWidget>& sheet : m_sheets)
        if (sheet && sheet->isVisible()) open.append(sheet);
    return open;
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
