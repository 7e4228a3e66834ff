/*
 * Turns a double into localized text by working on decimal digits instead of on the binary value.
 * The shortest fixed form of the magnitude is rounded as a string, its trailing zeros are trimmed
 * or padded, and the locale's sign, separators and digits are put in last. Infinities and NaN go
 * straight to the locale.
 */
#include "Core/DecimalText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace nuvra {

namespace {

// Rounds the plain decimal digits "int.frac" half to even at `digits` fraction digits.
std::string roundHalfEven(std::string text, int digits) {
    // `digits` must not be negative, as it is cast to an unsigned size below.
    const auto dot = text.find('.');
    std::string whole = dot == std::string::npos ? text : text.substr(0, dot);
    std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    if (int(fraction.size()) <= digits) return whole + (fraction.empty() ? "" : "." + fraction);

    const std::string rest = fraction.substr(std::size_t(digits));
    fraction.resize(std::size_t(digits));
    std::string kept = whole + fraction;  // all digits that stay, as one integer
    // Exactly half goes to the even neighbour: 1.25 at one digit keeps "12" and stays 1.2, while
    // 1.251 has a digit beyond the 5 and becomes 1.3.
    bool up = false;
    if (rest[0] > '5')
        up = true;
    else if (rest[0] == '5') {
        const bool beyondHalf = rest.find_first_not_of('0', 1) != std::string::npos;
        up = beyondHalf || ((kept.back() - '0') % 2 == 1);
    }
    if (up) {
        int i = int(kept.size()) - 1;
        while (i >= 0 && kept[std::size_t(i)] == '9') kept[std::size_t(i--)] = '0';
        // All nines carry into a new leading digit: 9.96 at one digit keeps "99", which turns into
        // "00" and then "100".
        if (i < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[std::size_t(i)];
    }
    // Counted from the right, so a carried digit lands in the whole part: "100" splits into "10"
    // and "0".
    const std::size_t wholeLength = kept.size() - std::size_t(digits);
    whole = kept.substr(0, wholeLength);
    fraction = kept.substr(wholeLength);
    return whole + (fraction.empty() ? "" : "." + fraction);
}

}  // namespace

QString decimalText(double value, int maximumFractionDigits, const QLocale& locale, bool grouping, bool keepZeros) {
    if (!std::isfinite(value)) return locale.toString(value);
    const bool negative = std::signbit(value);
    char buffer[400];
    // Without a precision, to_chars writes the fewest digits that read back as the same double, so
    // no binary tail such as 1.350000000000000088 reaches the rounding.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    if (error != std::errc()) return locale.toString(value);
    std::string digits = roundHalfEven(std::string(buffer, end), maximumFractionDigits);

    auto dot = digits.find('.');
    std::string whole = dot == std::string::npos ? digits : digits.substr(0, dot);
    std::string fraction = dot == std::string::npos ? std::string() : digits.substr(dot + 1);
    // The rounded fraction is never longer than the maximum, so this resize only pads.
    if (keepZeros)
        fraction.resize(std::size_t(maximumFractionDigits), '0');
    else
        while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();

    QString text;
    const bool isZero =
        whole.find_first_not_of('0') == std::string::npos && fraction.find_first_not_of('0') == std::string::npos;
    // Tested after rounding, so -0.04 at one digit shows as 0 without a sign.
    if (negative && !isZero) text += locale.negativeSign();
    const QString groupSeparator = locale.groupSeparator();
    const QChar zero = locale.zeroDigit().at(0);
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A separator goes in where a multiple of three digits remains: 1234567 is split before
        // the 2 and the 5.
        if (grouping && i > 0 && (whole.size() - i) % 3 == 0) text += groupSeparator;
        text += QChar(zero.unicode() + (whole[i] - '0'));
    }
    if (!fraction.empty()) {
        text += locale.decimalPoint();
        for (char c : fraction) text += QChar(zero.unicode() + (c - '0'));
    }
    return text;
}

}  // namespace nuvra
