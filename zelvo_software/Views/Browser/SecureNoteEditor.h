#pragma once

#include <QPlainTextEdit>

namespace nuvra {

// The secure notes' text field. It takes text, never files: a file dropped on it is left to the window (which
// stages it), so its address is not typed into the note and sealed. Text from another application is answered
// as a copy, so its source keeps it; only a drag within the field itself moves.
class SecureNoteEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit SecureNoteEditor(QWidget* parent = nullptr);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The answer the field gave, as a copy unless the drag started in the field itself.
    void answerAsCopy(QDropEvent* event) const;
};

}  // namespace nuvra
