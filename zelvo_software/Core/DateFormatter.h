#pragma once

#include <QLocale>
#include <QString>
#include <QTimeZone>

#include "Core/Date.h"

namespace nuvra {

// Dates in the medium date style with the short time style: "Dec 14, 2026 at 5:05 PM" in English,
// "14 Ara 2026 17:05" in Turkish, in the given time zone.
class DateFormatter {
public:
    explicit DateFormatter(QLocale locale = QLocale(), QTimeZone zone = QTimeZone::systemTimeZone());

    // A date before year 1 in the formatter's time zone shows as its first moment; one past what a time
    // holds, as the last day it holds.
    QString string(Date date) const;

private:
    QLocale m_locale;
    QTimeZone m_zone;
    QString m_pattern;
};

// The date formatter of the default locale in effect, made on its first use.
const DateFormatter& sharedDateFormatter();

}  // namespace nuvra
