#pragma once

#include <QLocale>
#include <QString>

namespace nuvra {

// A number with at most `maximumFractionDigits` fraction digits in the locale's digits and separators.
// The value is rounded half to even on its shortest decimal form, as number formatters do, so 1.25
// becomes 1.2 and 1.35 becomes 1.4. Trailing fraction zeros are dropped unless `keepZeros`.
QString decimalText(double value, int maximumFractionDigits, const QLocale& locale, bool grouping = true,
                    bool keepZeros = false);

}  // namespace nuvra
