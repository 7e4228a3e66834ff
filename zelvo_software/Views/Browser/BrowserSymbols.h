#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QString>

namespace nuvra {

// The browser's symbols and colour roles, drawn from the style until the shared symbol map serves them.
namespace BrowserLook {

QIcon symbol(const QString& name);
QColor secondary(const QPalette& palette);
QColor accent(const QPalette& palette);
QColor folderBlue();
QColor alarmRed();
QColor warningOrange();
QColor readyGreen();
// "&" doubled so that a button text built from data shows it and gets no mnemonic.
QString escapedButtonText(const QString& text);

}  // namespace BrowserLook

}  // namespace nuvra
