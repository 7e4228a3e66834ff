/*
 * A line edit that hands its text out as SecureBytes and keeps watch on the selection clipboard.
 * The event handlers let QLineEdit act first and then call dropOwnSelection, because the selection
 * to be removed appears during the base class's handling.
 */
#include "Views/Wizard/SecretLineEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

namespace nuvra {

SecretLineEdit::SecretLineEdit(QWidget* parent) : QLineEdit(parent) {
    setEchoMode(QLineEdit::Password);
    // Dragging selected text and the context menu's copy entry would be further ways out of the
    // field.
    setDragEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

SecureBytes SecretLineEdit::secret() const {
    QByteArray utf8 = text().toUtf8();
    SecureBytes bytes = SecureBytes::copyOf(utf8);
    // The intermediate array is overwritten once its bytes are in the SecureBytes copy.
    utf8.fill('\0');
    return bytes;
}

void SecretLineEdit::setSecret(const SecureBytes& utf8) { setText(QString::fromUtf8(utf8.view())); }

void SecretLineEdit::setRevealed(bool revealed) {
    setEchoMode(revealed ? QLineEdit::Normal : QLineEdit::Password);
}

void SecretLineEdit::wipe() {
    // Overwrite before clearing so the old buffer does not keep the characters.
    setText(QString(text().size(), QChar(u'\0')));
    clear();
}

void SecretLineEdit::dropOwnSelection() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Platforms without a selection clipboard, and selections owned by other programs, are left
    // untouched.
    if (!clipboard->supportsSelection() || !clipboard->ownsSelection()) return;
    const QString selected = clipboard->text(QClipboard::Selection);
    // A selection made here is a piece of the field's text, so a substring test recognises partial
    // selections too.
    if (!selected.isEmpty() && text().contains(selected)) clipboard->clear(QClipboard::Selection);
}

bool SecretLineEdit::event(QEvent* event) {
    const bool handled = QLineEdit::event(event);
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick ||
        event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
        dropOwnSelection();
    return handled;
}

void SecretLineEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    dropOwnSelection();
}

void SecretLineEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    QLineEdit::mouseDoubleClickEvent(event);
    dropOwnSelection();
}

void SecretLineEdit::keyPressEvent(QKeyEvent* event) {
    // No copy or cut of a password through the keyboard either.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)) {
        // Accepting the event keeps the key press from travelling on to the parent widget.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
    dropOwnSelection();
}

}  // namespace nuvra
