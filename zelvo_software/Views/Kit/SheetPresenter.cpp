#include "Views/Kit/SheetPresenter.h"

#include <QEvent>
#include <QPointer>
#include <QPushButton>

#include "Core/Localization.h"
#include "Views/Kit/AlertBox.h"
#include "Views/Kit/WindowSheets.h"

namespace nuvra {

namespace {

// Keeps a sheet centred over its window as the window is shown, placed by the window manager or moved:
// a sheet asked for before its window lands would otherwise stay where the window was not.
class SheetFollower : public QObject {
public:
    SheetFollower(QWidget* window, QDialog* sheet) : QObject(sheet), m_window(window), m_sheet(sheet) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && m_sheet && m_sheet->isVisible()) {
            switch (event->type()) {
                case QEvent::Move:
                case QEvent::Resize:
                case QEvent::Show: centre(); break;
                default: break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void centre() {
        QRect frame = m_sheet->frameGeometry();
        frame.moveCenter(m_window->frameGeometry().center());
        m_sheet->move(frame.topLeft());
    }

    QPointer<QWidget> m_window;
    // Its widget part: the follower goes with the sheet, after the sheet's own parts are gone.
    QPointer<QWidget> m_sheet;
};

}  // namespace

void presentSheet(QWidget* parent, QDialog* sheet, std::function<void(int)> onFinished) {
    if (parent && !sheet->parentWidget()) sheet->setParent(parent, Qt::Dialog);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    if (onFinished) QObject::connect(sheet, &QDialog::finished, sheet, std::move(onFinished));
    WindowSheets::presentIn(sheet->parentWidget(), sheet);
    if (parent) new SheetFollower(parent->window(), sheet);
}

QDialog* presentAlertSheet(QWidget* parent, const QString& title, const QString& message) {
    auto* box = new AlertBox(parent, title, title, message);
    box->setObjectName(QStringLiteral("alertSheet"));
    box->addButton(localized("Tamam"), QMessageBox::AcceptRole);
    presentSheet(parent, box);
    return box;
}

}  // namespace nuvra
