#include "Core/QuantityPhrases.h"

#include <charconv>
#include <cmath>
#include <limits>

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
    // to_chars, unlike printf, ignores the process's C locale (a Turkish desktop's would write a comma).
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    QString number = QString::fromLatin1(buffer, written.ec == std::errc() ? written.ptr - buffer : 0);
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

std::optional<PercentChange> wholePercentChange(qint64 inputBytes, qint64 outputBytes) noexcept {
    if (inputBytes < 1) return std::nullopt;
    // 128 bits hold |in − out| × 200 + in for any two 64-bit sizes.
    const __int128 difference = __int128(inputBytes) - __int128(outputBytes);
    const bool growth = difference < 0;
    const unsigned __int128 magnitude = (unsigned __int128)(growth ? -difference : difference);
    const unsigned __int128 input = (unsigned __int128)inputBytes;
    // Half up on the magnitude is half away from zero on the signed change.
    const unsigned __int128 rounded = (magnitude * 200 + input) / (input * 2);
    const unsigned __int128 ceiling = std::numeric_limits<quint64>::max();
    return PercentChange{quint64(rounded > ceiling ? ceiling : rounded), growth};
}

std::optional<QString> compressionGainText(qint64 inputBytes, qint64 outputBytes, const QLocale& locale) {
    const std::optional<PercentChange> change = wholePercentChange(inputBytes, outputBytes);
    if (!change) return std::nullopt;
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString percent = plain.toString(qulonglong(change->percent));
    return change->isGrowth ? localizedFormat("%d%% büyüdü", percent) : localizedFormat("%d%% kazanç", percent);
}

}  // namespace nuvra
