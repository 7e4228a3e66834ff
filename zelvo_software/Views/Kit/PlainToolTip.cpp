/*
 * Escapes a tooltip text that Qt would read as markup, through one conversion shared by widgets,
 * actions and tray icons.
 */
#include "Views/Kit/PlainToolTip.h"

#include <QAction>
#include <QSystemTrayIcon>
#include <QTextDocument>
#include <QWidget>

namespace nuvra {

// Qt::mightBeRichText is the test Qt's tooltips make of their text.
QString plainToolTip(const QString& text) {
    // WhiteSpaceNormal lets a long text wrap, at the price that runs of spaces show as one.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

void setPlainToolTip(QWidget* widget, const QString& text) { widget->setToolTip(plainToolTip(text)); }

void setPlainToolTip(QAction* action, const QString& text) { action->setToolTip(plainToolTip(text)); }

void setPlainToolTip(QSystemTrayIcon* tray, const QString& text) { tray->setToolTip(plainToolTip(text)); }

}  // namespace nuvra
