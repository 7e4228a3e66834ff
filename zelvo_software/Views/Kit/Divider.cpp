/*
 * Makes a rule from a QFrame line, either with the style's sunken look or one pixel thick in the
 * separator colour.
 */
#include "Views/Kit/Divider.h"

#include <QFrame>

#include "Views/Kit/KitColors.h"

namespace nuvra {

QFrame* makeDivider(DividerLook look, QWidget* parent, Qt::Orientation orientation) {
    auto* line = new QFrame(parent);
    const bool across = orientation == Qt::Horizontal;
    line->setFrameShape(across ? QFrame::HLine : QFrame::VLine);
    if (look == DividerLook::sunken) {
        line->setFrameShadow(QFrame::Sunken);
        return line;
    }
    line->setFrameShadow(QFrame::Plain);
    if (across)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    // A plain frame line is drawn in the WindowText colour, so that role is replaced, on this
    // widget alone.
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, kitColor(ColorRole::separator));
    line->setPalette(palette);
    return line;
}

}  // namespace nuvra
