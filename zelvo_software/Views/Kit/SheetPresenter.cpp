/*
 * Makes a dialog window-modal and self-deleting, then hands it to WindowSheets, which shows it or
 * keeps it waiting; an alert is built here and takes the same path.
 */
#include "Views/Kit/SheetPresenter.h"

#include <QPushButton>

#include "Core/Localization.h"
#include "Views/Kit/AlertBox.h"
#include "Views/Kit/WindowSheets.h"

namespace nuvra {

void presentSheet(QWidget* parent, QDialog* sheet, std::function<void(int)> onFinished, SheetKind kind) {
    // Qt::Dialog keeps the reparented sheet a window of its own; setParent without flags would
    // embed it in the parent.
    if (parent && !sheet->parentWidget()) sheet->setParent(parent, Qt::Dialog);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    if (onFinished) QObject::connect(sheet, &QDialog::finished, sheet, std::move(onFinished));
    WindowSheets::presentIn(sheet->parentWidget(), sheet, kind);
}

QDialog* presentAlertSheet(QWidget* parent, const QString& title, const QString& message, SheetKind kind) {
    auto* box = new AlertBox(parent, title, title, message);
    box->setObjectName(QStringLiteral("alertSheet"));
    box->addButton(localized("Tamam"), QMessageBox::AcceptRole);
    presentSheet(parent, box, {}, kind);
    return box;
}

}  // namespace nuvra
