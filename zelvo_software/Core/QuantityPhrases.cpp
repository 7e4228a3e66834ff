#include "Core/QuantityPhrases.h"

#include <cmath>
#include <cstdio>

#include "Core/Localization.h"

namespace nuvra {

namespace {

// Integers as "%d" writes them: plain digits, no grouping, in the locale's digits.
QString integerText(qint64 value, const QLocale& locale) {
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value);
}

}  // namespace

QString fillOneFractionDigit(const QString& format, double value, const QLocale& locale) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    QString number = QString::fromLatin1(buffer);
    number.replace(u'.', locale.decimalPoint());
    if (number.startsWith(u'-')) number.replace(0, 1, locale.negativeSign());
    QString text = format;
    return text.replace(QStringLiteral("%.1f"), number);
}

QString durationText(double seconds, const QLocale& locale) {
    if (seconds < 1.0) return localizedFormat("%d ms", integerText(qint64(std::llround(seconds * 1000.0)), locale));
    if (seconds < 60.0) return fillOneFractionDigit(localized("%.1f sn"), seconds, locale);
    const auto minutes = qint64(seconds / 60.0);
    const auto remainder = qint64(std::fmod(seconds, 60.0));
    return localizedFormat("%d dk %d sn", integerText(minutes, locale), integerText(remainder, locale));
}

std::optional<QString> compressionGainText(qint64 inputBytes, qint64 outputBytes, const QLocale& locale) {
    if (inputBytes < 1) return std::nullopt;
    const double gain = 1.0 - double(outputBytes) / double(inputBytes);
    const QString percent = integerText(qint64(std::llround(std::fabs(gain) * 100.0)), locale);
    return gain >= 0 ? localizedFormat("%d%% kazanç", percent) : localizedFormat("%d%% büyüdü", percent);
}

}  // namespace nuvra
