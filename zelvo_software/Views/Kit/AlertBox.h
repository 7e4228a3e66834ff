#pragma once

#include <QMessageBox>

namespace nuvra {

// A warning box whose title, message and detail show as they are. QMessageBox shows its informative text
// in a label of its own that reads a text looking like markup as rich text (loading the pictures it names,
// opening its links), whatever setTextFormat says: the windows make every message box here
// (scripts/boundaries.py). The caller adds its buttons and opens it. It is wide enough for the window manager
// to show its title whole (widthForTitle), as far as the screen allows.
class AlertBox : public QMessageBox {
    Q_OBJECT
public:
    AlertBox(QWidget* parent, const QString& title, const QString& message, const QString& detail = {});

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // After the box has sized itself (as it shows and as its font or style changes).
    void widenForTitle();
};

}  // namespace nuvra
