/*
 * Lets QTextLayout find the line breaks, copying each line until the last one allowed, which
 * elidedText shortens.
 */
#include "Views/Kit/LineCut.h"

#include <QFont>
#include <QFontMetrics>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

namespace nuvra {

QString cutToLines(const QString& text, const QFont& font, int width, int lines) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList kept;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The last line gets all the remaining text, not just its own share, so the ellipsis
        // appears only if that rest overflows. A `lines` of 0 or less never matches, and the text
        // is kept whole.
        if (kept.size() + 1 == lines) {
            kept << QFontMetrics(font).elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        kept << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return kept.join(QChar(u'\n'));
}

}  // namespace nuvra
