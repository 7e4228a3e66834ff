#pragma once

#include <QtGlobal>
#include <algorithm>
#include <limits>

namespace nuvra {

// A whole count from a double, cut toward zero and held to the 64-bit range. A stored date is any JSON
// number (1.7e308, or an infinity from a literal past the double's range), and converting a double past
// the range is undefined; each end reads as the nearest representable one. NaN gives 0.
constexpr qint64 clampedInt64(double value) {
    constexpr double limit = 9223372036854775808.0;  // 2^63, exact as a double
    if (value != value) return 0;
    if (value >= limit) return std::numeric_limits<qint64>::max();
    if (value < -limit) return std::numeric_limits<qint64>::min();
    return qint64(value);
}

// Milliseconds since the Unix epoch as a QDateTime takes them: clamped, and a day inside the 64-bit range,
// so that the moment still converts into any time zone instead of becoming invalid.
constexpr qint64 dateTimeMilliseconds(double milliseconds) {
    constexpr qint64 day = 86'400'000;
    return std::clamp(clampedInt64(milliseconds), std::numeric_limits<qint64>::min() + day,
                      std::numeric_limits<qint64>::max() - day);
}

}  // namespace nuvra
