/*
 * Empties a layout from the front, descending into nested ones, and leaves the outer layout itself
 * alive for refilling.
 */
#include "Views/Kit/LayoutClearing.h"

#include <QLayout>
#include <QWidget>

namespace nuvra {

void clearLayout(QLayout* layout, WidgetRemoval removal) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            if (removal == WidgetRemoval::now) {
                delete widget;
            } else {
                widget->hide();
                widget->deleteLater();
            }
        }
        // A nested layout is its own item, so it must be emptied before the delete below frees it.
        if (QLayout* inner = item->layout()) clearLayout(inner, removal);
        delete item;
    }
}

}  // namespace nuvra
