#pragma once

#include <QLineEdit>

#include "Core/SecureBytes.h"

namespace nuvra {

// A password entry: hidden by default, shown in clear on request, and never on the X11 PRIMARY
// selection in either state (selecting text in a revealed field would otherwise publish it to every
// client on the display). Copy and cut are refused in both states, by keyboard and in the menu (the
// generator's own copy is the one road to the clipboard); drag-out is off. `secret()` hands the
// text over as SecureBytes; `wipe()` clears the field.
class SecurePasswordField : public QLineEdit {
    Q_OBJECT
public:
    explicit SecurePasswordField(QWidget* parent = nullptr);
    ~SecurePasswordField() override;

    bool isRevealed() const { return echoMode() == QLineEdit::Normal; }
    void setRevealed(bool revealed);
    // The text trimmed of white space and line breaks at both ends, as UTF-8.
    SecureBytes trimmedSecret() const;
    // The raw text as UTF-8.
    SecureBytes secret() const;
    // Empties the field, overwriting the copy the widget keeps.
    void wipe();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    static bool isClipboardExport(const QKeyEvent* event);
    // Takes back the PRIMARY selection if the widget just published its text there.
    void withdrawPrimarySelection();
};

}  // namespace nuvra
