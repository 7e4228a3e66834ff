#include "Views/Kit/Divider.h"

#include <QFrame>

#include "Views/Kit/KitColors.h"

namespace nuvra {

QFrame* makeDivider(DividerLook look, QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    if (look == DividerLook::sunken) {
        line->setFrameShadow(QFrame::Sunken);
        return line;
    }
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, kitColor(ColorRole::separator));
    line->setPalette(palette);
    return line;
}

}  // namespace nuvra
