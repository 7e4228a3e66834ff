#pragma once

#include <QDialog>
#include <functional>

#include "Views/Kit/WindowSheets.h"

namespace nuvra {

// Shows a dialog as a sheet of `parent`'s window: window-modal, opened with open() (so the caller's
// event loop goes on) through the window's registry (WindowSheets), which the lock closes; deleted when
// closed. `onFinished` gets the dialog's result code. What is told waits for every cover to go.
void presentSheet(QWidget* parent, QDialog* sheet, std::function<void(int)> onFinished = {},
                  SheetKind kind = SheetKind::asked);

// A window-modal message box for the application's alerts (an AlertBox: its texts show as they are), with
// one "Tamam" button, opened with open().
QDialog* presentAlertSheet(QWidget* parent, const QString& title, const QString& message,
                           SheetKind kind = SheetKind::asked);

}  // namespace nuvra
