#pragma once

class QLayout;

namespace nuvra {

// How the widgets of a layout being rebuilt go: at once, or hidden now and deleted when the event loop
// comes back (when one of them may be the sender whose signal is being handled right now).
enum class WidgetRemoval { now, later };

// Takes every item out of the layout, nested layouts included, and deletes them and their widgets.
void clearLayout(QLayout* layout, WidgetRemoval removal = WidgetRemoval::now);

}  // namespace nuvra
