/*
 * Lets the base text field judge each drag first, then changes only the action of an answer it
 * accepted; enter, move and drop all end in the same helper.
 */
#include "Views/Browser/SecureNoteEditor.h"

#include <QDropEvent>
#include <QMimeData>

namespace nuvra {

SecureNoteEditor::SecureNoteEditor(QWidget* parent) : QPlainTextEdit(parent) {}

bool SecureNoteEditor::canInsertFromMimeData(const QMimeData* source) const {
    return !source->hasUrls() && QPlainTextEdit::canInsertFromMimeData(source);
}

void SecureNoteEditor::dragEnterEvent(QDragEnterEvent* event) {
    QPlainTextEdit::dragEnterEvent(event);
    answerAsCopy(event);
}

void SecureNoteEditor::dragMoveEvent(QDragMoveEvent* event) {
    QPlainTextEdit::dragMoveEvent(event);
    answerAsCopy(event);
}

void SecureNoteEditor::dropEvent(QDropEvent* event) {
    QPlainTextEdit::dropEvent(event);
    answerAsCopy(event);
}

void SecureNoteEditor::answerAsCopy(QDropEvent* event) const {
    QObject* source = event->source();
    // The source is null when the drag comes from another application. A drag begun in the field
    // may name its viewport instead of the field, so both count as here.
    const bool fromHere = source && (source == this || source == viewport());
    if (event->isAccepted() && !fromHere) event->setDropAction(Qt::CopyAction);
}

}  // namespace nuvra
