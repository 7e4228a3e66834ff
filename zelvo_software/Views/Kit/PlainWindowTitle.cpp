#include "Views/Kit/PlainWindowTitle.h"

#include <QWidget>

namespace nuvra {

void setPlainWindowTitle(QWidget* window, const QString& title) {
    // Qt shows a doubled mark as one mark.
    QString escaped = title;
    escaped.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    window->setWindowTitle(escaped);
}

}  // namespace nuvra
