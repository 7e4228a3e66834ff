#include "Views/Kit/AlertBox.h"

#include <QLabel>

namespace nuvra {

AlertBox::AlertBox(QWidget* parent, const QString& title, const QString& message, const QString& detail)
    : QMessageBox(QMessageBox::Warning, title, QString(), QMessageBox::NoButton, parent) {
    setTextFormat(Qt::PlainText);
    setText(message);
    if (detail.isEmpty()) return;
    // Its label is made by the first informative text: made with a blank, and plain before it holds the detail.
    setInformativeText(QStringLiteral(" "));
    if (auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        label->setTextFormat(Qt::PlainText);
        label->setOpenExternalLinks(false);
    }
    setInformativeText(detail);
}

}  // namespace nuvra
