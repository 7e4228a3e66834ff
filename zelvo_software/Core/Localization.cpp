#include "Core/Localization.h"

#include <QCoreApplication>

namespace nuvra {

QString localized(const char* key) { return QCoreApplication::translate(kStringContext, key); }

QString formatText(const QString& format, const QStringList& arguments) {
    QString out;
    out.reserve(format.size() + 16);
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != u'%' || i + 1 >= format.size()) {
            out.append(c);
            continue;
        }
        const QChar spec = format.at(i + 1);
        if (spec == u'%') {
            out.append(u'%');
            ++i;
        } else if ((spec == u'@' || spec == u'd') && next < arguments.size()) {
            out.append(arguments.at(next++));
            ++i;
        } else {
            out.append(c);
        }
    }
    return out;
}

}  // namespace nuvra
