#pragma once

#include <QString>

class QAction;
class QSystemTrayIcon;
class QWidget;

namespace nuvra {

// A tooltip that shows `text` as it is. Qt takes a tooltip that looks like markup for rich text (and would
// load the pictures it names), so such a text is escaped and wrapped in a paragraph, whose only content is
// the text; any other text is left as it is, which Qt shows plain. Empty stays empty, which shows no tooltip.
QString plainToolTip(const QString& text);

// The tooltips of the windows are given here, never to Qt's own setters (scripts/boundaries.py).
void setPlainToolTip(QWidget* widget, const QString& text);
void setPlainToolTip(QAction* action, const QString& text);
void setPlainToolTip(QSystemTrayIcon* tray, const QString& text);

}  // namespace nuvra
