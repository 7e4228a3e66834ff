#include "Views/Browser/DragOutProgress.h"

#include <QApplication>
#include <QKeyEvent>

#include "Core/Localization.h"

namespace nuvra {

DragOutProgress::DragOutProgress(const QString& itemName, QWidget* parent) : PlainProgressDialog(parent) {
    setObjectName(QStringLiteral("browser.dragOutProgress"));
    setWindowTitle(QStringLiteral("Nuvra"));
    setLabelText(localizedFormat("\"%@\" bırakıldığı uygulama için hazırlanıyor…", itemName) + u'\n' +
                 localized("İptal etmek için Esc tuşuna basın."));
    setCancelButtonText(localized("Vazgeç"));
    setRange(0, 0);  // the copy reports no steps
    setMinimumDuration(0);
    setAutoClose(false);
    setAutoReset(false);
    setWindowModality(Qt::WindowModal);
    // Installed last, so it sees a key before a running drag's own filter swallows it.
    qApp->installEventFilter(this);
}

bool DragOutProgress::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        !wasCanceled()) {
        emit canceled();  // as the button does
        return false;  // a drag still running ends on the same key
    }
    return PlainProgressDialog::eventFilter(watched, event);
}

}  // namespace nuvra
