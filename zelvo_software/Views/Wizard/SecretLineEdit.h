#pragma once

#include <QLineEdit>

#include "Core/SecureBytes.h"

namespace nuvra {

// A password field. Its text never reaches the X11 PRIMARY selection, also while it is shown in clear
// (selecting text there would hand it to any program that reads the selection); `secret()` gives the
// text as wipeable bytes, and `wipe()` empties the field.
class SecretLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit SecretLineEdit(QWidget* parent = nullptr);

    SecureBytes secret() const;
    void setSecret(const SecureBytes& utf8);
    void setRevealed(bool revealed);
    bool isRevealed() const { return echoMode() == QLineEdit::Normal; }
    void wipe();

protected:
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void dropOwnSelection();
};

}  // namespace nuvra
