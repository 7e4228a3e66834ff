#include "Views/Kit/SecurePasswordField.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include "Vault/VaultAccessContext.h"
#include "Views/Kit/DropGuard.h"

namespace nuvra {

namespace {

SecureBytes utf8Of(const QString& text) { return VaultAccessContext::utf8Password(text); }

// Overwrites a string's characters in place (the buffer is not shared once detached).
void overwrite(QString& text) {
    text.detach();
    text.fill(QChar(u'\0'));
}

}  // namespace

SecurePasswordField::SecurePasswordField(QWidget* parent) : QLineEdit(parent) {
    setEchoMode(QLineEdit::Password);
    setDragEnabled(false);
    // A dropped text (a file's path among them) would become the password unseen.
    DropGuard::refuseAllDrops(this);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
}

SecurePasswordField::~SecurePasswordField() {
    // Its owner may be half destroyed already (a prompt closed with the window while text was typed in it):
    // the wipe tells nobody.
    blockSignals(true);
    wipe();
}

void SecurePasswordField::setRevealed(bool revealed) {
    setEchoMode(revealed ? QLineEdit::Normal : QLineEdit::Password);
    // Changing the echo mode resets these hints; the field stays sensitive in both states.
    setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
}

SecureBytes SecurePasswordField::secret() const {
    QString copy = text();
    SecureBytes result = utf8Of(copy);
    overwrite(copy);
    return result;
}

SecureBytes SecurePasswordField::trimmedSecret() const {
    QString copy = text().trimmed();
    SecureBytes result = utf8Of(copy);
    overwrite(copy);
    return result;
}

void SecurePasswordField::wipe() {
    if (text().isEmpty()) return;
    // Replace the widget's buffer with filler of the same length first, so the old text is overwritten
    // where the widget kept it, then empty it.
    setText(QString(text().size(), QChar(u'\u2022')));
    clear();
}

bool SecurePasswordField::event(QEvent* event) {
    // Claimed before any window shortcut sees it, then refused in keyPressEvent.
    if (event->type() == QEvent::ShortcutOverride && isClipboardExport(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

bool SecurePasswordField::isClipboardExport(const QKeyEvent* event) {
    return event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut);
}

void SecurePasswordField::keyPressEvent(QKeyEvent* event) {
    // Shown in clear or not, a password reaches the clipboard only through the generator's copy, which
    // marks it for password managers and clears it again.
    if (isClipboardExport(event)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
    withdrawPrimarySelection();
}

void SecurePasswordField::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    withdrawPrimarySelection();
}

void SecurePasswordField::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    withdrawPrimarySelection();
}

void SecurePasswordField::mouseDoubleClickEvent(QMouseEvent* event) {
    QLineEdit::mouseDoubleClickEvent(event);
    withdrawPrimarySelection();
}

void SecurePasswordField::contextMenuEvent(QContextMenuEvent* event) {
    // The field's own menu, made of the entries it keeps rather than the standard one with copy and cut
    // taken out: Qt names those entries only by their translated labels.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto entry = [&](const QString& label, QKeySequence::StandardKey keys, bool enabled, auto slot) {
        const QString shortcut = QKeySequence(keys).toString(QKeySequence::NativeText);
        QAction* action = menu->addAction(shortcut.isEmpty() ? label : label + u'\t' + shortcut);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, slot);
    };
    if (!isReadOnly()) {
        entry(QLineEdit::tr("&Undo"), QKeySequence::Undo, isUndoAvailable(), &QLineEdit::undo);
        entry(QLineEdit::tr("&Redo"), QKeySequence::Redo, isRedoAvailable(), &QLineEdit::redo);
        menu->addSeparator();
        const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
        entry(QLineEdit::tr("&Paste"), QKeySequence::Paste, clipboard && clipboard->hasText(), &QLineEdit::paste);
        entry(QLineEdit::tr("Delete"), QKeySequence::UnknownKey, hasSelectedText(), &QLineEdit::del);
        menu->addSeparator();
    }
    entry(QLineEdit::tr("Select All"), QKeySequence::SelectAll, !text().isEmpty() && selectedText() != text(),
          &QLineEdit::selectAll);
    connect(menu, &QMenu::triggered, this, [this] { withdrawPrimarySelection(); });
    menu->popup(event->globalPos());
}

void SecurePasswordField::withdrawPrimarySelection() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection() || !clipboard->ownsSelection()) return;
    const QMimeData* data = clipboard->mimeData(QClipboard::Selection);
    if (!data || !data->hasText()) return;
    QString published = data->text();
    const QString own = text();
    // Anything the field published is a part of its text; it is withdrawn before the event loop can
    // answer another client's request for it.
    if (!published.isEmpty() && own.contains(published)) clipboard->clear(QClipboard::Selection);
    overwrite(published);
}

}  // namespace nuvra
