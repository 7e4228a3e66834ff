/*
 * Turns a byte count into text by choosing a decimal unit from a small table, scaling the count to
 * it and leaving rounding and locale digits to decimalText().
 */
#include "Core/ByteCountFormatter.h"

#include <cstdlib>

#include "Core/DecimalText.h"
#include "Core/Localization.h"
#include "Core/PerDefaultLocale.h"

namespace nuvra {

namespace {

struct Unit {
    double bytes;
    const char* symbol;
    int fractionDigits;
};

// Must stay in ascending order, since the last unit that fits wins: 1,500,000 passes KB and MB but
// not GB, giving 1.5 MB.
constexpr Unit kUnits[] = {
    {1e3, "KB", 0},
    {1e6, "MB", 1},
    {1e9, "GB", 2},
    {1e12, "TB", 2},
};

}  // namespace

ByteCountFormatter::ByteCountFormatter(QLocale locale) : m_locale(std::move(locale)) {}

QString ByteCountFormatter::string(qint64 byteCount) const {
    if (byteCount == 0)
        return QString::fromUtf8(m_locale.language() == QLocale::Turkish ? NUVRA_TEXT("Sıfır KB") : "Zero KB");
    // The largest unit whose size the count reaches; smaller counts are shown in KB.
    const double magnitude = std::fabs(double(byteCount));
    const Unit* unit = &kUnits[0];
    for (const Unit& candidate : kUnits)
        if (magnitude >= candidate.bytes) unit = &candidate;
    // Divides the signed count, so a negative size keeps its sign.
    const QString number = decimalText(double(byteCount) / unit->bytes, unit->fractionDigits, m_locale);
    return number + u' ' + QLatin1StringView(unit->symbol);
}

const ByteCountFormatter& sharedByteCountFormatter() { return perDefaultLocale<ByteCountFormatter>(); }

}  // namespace nuvra
