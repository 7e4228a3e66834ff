/*
 * Shows a warning with its texts taken literally and keeps the box from being narrower than its
 * title needs. The texts are set once, in the constructor. The width is corrected after the base
 * class has handled a show or change event, since that is when the box may have set its own size.
 */
#include "Views/Kit/AlertBox.h"

#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <algorithm>

#include "Views/Kit/DesktopWindows.h"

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

void AlertBox::showEvent(QShowEvent* event) {
    QMessageBox::showEvent(event);
    widenForTitle();
}

void AlertBox::changeEvent(QEvent* event) {
    QMessageBox::changeEvent(event);
    if (isVisible()) widenForTitle();
}

void AlertBox::widenForTitle() {
    int wanted = widthForTitle(windowTitle());
    if (const QScreen* shownOn = screen()) wanted = std::min(wanted, shownOn->availableGeometry().width());
    // Only ever widens. If the title wants 500 on a screen 480 wide, a box of 420 grows to 480,
    // and one of 600 stays.
    if (width() >= wanted || !layout()) return;
    QLayout* rows = layout();
    // Brings the layout up to date before its height is asked for; text that wraps may need fewer
    // lines at the new width.
    rows->activate();
    const int height =
        rows->hasHeightForWidth() ? rows->totalHeightForWidth(wanted) : rows->totalMinimumSize().height();
    setFixedSize(wanted, height);
}

}  // namespace nuvra
