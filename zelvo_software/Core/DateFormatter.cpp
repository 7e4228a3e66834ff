#include "Core/DateFormatter.h"

#include <QRegularExpression>
#include <cmath>

#include "Core/DateRange.h"
#include "Core/PerDefaultLocale.h"

namespace nuvra {

namespace {

// Whole minutes are shown; a locale whose short time carries seconds (the C locale's) loses them.
QString shortTimeWithoutSeconds(const QLocale& locale) {
    static const QRegularExpression seconds(QStringLiteral("[:.]s{1,2}"));
    return locale.timeFormat(QLocale::ShortFormat).remove(seconds);
}

QString patternFor(const QLocale& locale) {
    switch (locale.language()) {
        case QLocale::English:
            return QStringLiteral("MMM d, yyyy 'at' h:mm AP");
        case QLocale::Turkish:
            return QStringLiteral("d MMM yyyy HH:mm");
        default:
            return locale.dateFormat(QLocale::ShortFormat) + u' ' + shortTimeWithoutSeconds(locale);
    }
}

}  // namespace

DateFormatter::DateFormatter(QLocale locale, QTimeZone zone)
    : m_locale(std::move(locale)), m_zone(std::move(zone)), m_pattern(patternFor(m_locale)) {}

QString DateFormatter::string(Date date) const {
    // Whole minutes are shown, so cut the fraction instead of rounding it into the next minute.
    const qint64 milliseconds = dateTimeMilliseconds(std::floor(date.unixSeconds() * 1000.0));
    QDateTime moment = QDateTime::fromMSecsSinceEpoch(milliseconds, m_zone);
    // A stored date far in the past (-1e20 seconds) would show a year hundreds of millions before year 1: it
    // reads as the first moment of year 1 here, the earliest date shown, as a date far ahead reads as the
    // latest a time holds.
    const QDate firstDay(1, 1, 1);
    if (moment.date() < firstDay) moment = QDateTime(firstDay, QTime(0, 0), m_zone);
    return m_locale.toString(moment, m_pattern);
}

const DateFormatter& sharedDateFormatter() { return perDefaultLocale<DateFormatter>(); }

}  // namespace nuvra
