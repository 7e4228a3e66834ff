#pragma once

#include <QString>

class QWidget;

namespace nuvra {

// Gives a window `title` to show as it is. Qt reads "[*]" in a window title as the place of its "modified"
// mark and drops it: a name from outside that holds it is escaped so that it shows whole.
void setPlainWindowTitle(QWidget* window, const QString& title);

}  // namespace nuvra
