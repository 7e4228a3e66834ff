#pragma once

// Short phrases for durations and compression gains, shared by the operation, health and packaging
// texts. Formats come from the string table; numbers are written in the given locale.

#include <QLocale>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace nuvra {

// "%d ms" below a second (rounded), "%.1f sn" below a minute, else "%d dk %d sn" (both truncated).
QString durationText(double seconds, const QLocale& locale = QLocale());

// "%d%% kazanç" for a gain of 1 − output/input of zero or more, else "%d%% büyüdü" with its magnitude,
// in whole per cent rounded half away from zero; absent when there is no input to compare with.
std::optional<QString> compressionGainText(qint64 inputBytes, qint64 outputBytes, const QLocale& locale = QLocale());

// The change from `inputBytes` to `outputBytes` in whole per cent of the input, |in − out| × 100 ÷ in
// rounded half away from zero in exact integer arithmetic (floating point loses the half: 1,005 against
// 1,000 is 0.5 %, which must read 1), and whether it is a growth. Absent for an input below 1.
struct PercentChange {
    quint64 percent = 0;
    bool isGrowth = false;
};
std::optional<PercentChange> wholePercentChange(qint64 inputBytes, qint64 outputBytes) noexcept;

// Fills a printf-style "%.1f" in `format` as printf rounds it, with the locale's decimal separator.
QString fillOneFractionDigit(const QString& format, double value, const QLocale& locale);

}  // namespace nuvra
