/*
 * Prepares text for Qt controls and for painting so that it shows literally.
 */
#include "Views/Kit/PlainControlText.h"

#include <QFont>
#include <QStaticText>
#include <QTransform>

namespace nuvra {

QString plainControlText(const QString& text) {
    QString escaped = text;
    return escaped.replace(u'&', QStringLiteral("&&"));
}

QStaticText plainStaticText(const QString& text, const QFont& font) {
    QStaticText line(text);
    line.setTextFormat(Qt::PlainText);
    // Lays the line out now, which spares the first paint with this font that work.
    line.prepare(QTransform(), font);
    return line;
}

}  // namespace nuvra
