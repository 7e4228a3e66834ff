#include "Views/Kit/PlainToolTip.h"

#include <QTextDocument>

namespace nuvra {

// Escaped and wrapped in a paragraph, it is always taken for rich text, whose only content is the text.
QString plainToolTip(const QString& text) {
    return text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

}  // namespace nuvra
