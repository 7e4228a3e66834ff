#include "Views/Kit/SheetPresenter.h"

#include <QMessageBox>
#include <QPushButton>

#include "Core/Localization.h"
#include "Views/Kit/WindowSheets.h"

namespace nuvra {

void presentSheet(QWidget* parent, QDialog* sheet, std::function<void(int)> onFinished) {
    if (parent && !sheet->parentWidget()) sheet->setParent(parent, Qt::Dialog);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    if (onFinished) QObject::connect(sheet, &QDialog::finished, sheet, std::move(onFinished));
    WindowSheets::presentIn(sheet->parentWidget(), sheet);
}

QDialog* presentAlertSheet(QWidget* parent, const QString& title, const QString& message) {
    auto* box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("alertSheet"));
    box->setWindowTitle(title);
    box->setText(title);
    box->setInformativeText(message);
    box->setTextFormat(Qt::PlainText);
    box->setIcon(QMessageBox::Warning);
    box->addButton(localized("Tamam"), QMessageBox::AcceptRole);
    presentSheet(parent, box);
    return box;
}

}  // namespace nuvra
