/*
 * Turns Turkish string-table keys into texts through QCoreApplication::translate and fills their
 * placeholders. The lookups return the raw format, count form included; formatText then fills it
 * in a single pass, so a "%d" inside an argument is not expanded again.
 */
#include "Core/Localization.h"

#include <QCoreApplication>
#include <algorithm>
#include <limits>

namespace nuvra {

QString localized(const char* key) { return QCoreApplication::translate(kStringContext, key); }

QString localizedAs(const char* key, const char* disambiguation) {
    return QCoreApplication::translate(kStringContext, key, disambiguation);
}

// A negative count takes the form of its magnitude, so -1 reads like 1.
QString localizedCountForm(const char* key, qint64 count) {
    // Qt picks the form by an int; past its range every language uses its "many" form.
    const int n = count > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                  : count < 0 ? int(std::min<qint64>(-count, std::numeric_limits<int>::max()))
                              : int(count);
    return QCoreApplication::translate(kStringContext, key, nullptr, n);
}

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
            // Only the "%" is written and i stays on it, so the next turn copies the specifier:
            // "%x", or "%d" with no argument left, comes out unchanged.
            out.append(c);
        }
    }
    return out;
}

}  // namespace nuvra
