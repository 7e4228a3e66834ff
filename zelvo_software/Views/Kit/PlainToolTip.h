#pragma once

#include <QString>

namespace nuvra {

// A tooltip that shows `text` as it is. Qt takes a tooltip that looks like markup for rich text (and would
// load the pictures it names), so a name, path or message from outside goes through here; empty stays
// empty, which shows no tooltip.
QString plainToolTip(const QString& text);

}  // namespace nuvra
