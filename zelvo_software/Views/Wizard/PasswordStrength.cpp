/*
 * Rates a password by adding points for length and for the kinds of character found, then maps the
 * sum to a label and a colour. Length comes from grapheme boundaries and the kinds from Unicode
 * categories, so scripts other than Latin count as well.
 */
#include "Views/Wizard/PasswordStrength.h"

#include <QTextBoundaryFinder>
#include <algorithm>

#include "Core/Localization.h"

namespace nuvra {

namespace {

// The finder starts at 0 and returns -1 once past the end, so the number of successful steps is
// the number of graphemes: "e" plus a combining accent counts as one.
int perceivedLength(QStringView text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), int(text.size()));
    int count = 0;
    while (finder.toNextBoundary() != -1) ++count;
    return count;
}

template <typename Test>
bool anyCodePoint(QStringView text, Test test) {
    // UCS-4 joins surrogate pairs, so a letter outside the basic plane is classified whole.
    for (char32_t c : text.toUcs4())
        if (test(c)) return true;
    return false;
}

bool isPunctuation(char32_t c) {
    switch (QChar::category(c)) {
        case QChar::Punctuation_Connector:
        case QChar::Punctuation_Dash:
        case QChar::Punctuation_Open:
        case QChar::Punctuation_Close:
        case QChar::Punctuation_InitialQuote:
        case QChar::Punctuation_FinalQuote:
        case QChar::Punctuation_Other: return true;
        default: return false;
    }
}

// Below this a password is weak: red, and a warning beside its label.
constexpr double kWeakBelow = 0.4;

}  // namespace

PasswordStrength passwordStrength(QStringView password) {
    if (password.isEmpty()) return {NUVRA_TEXT("Henüz yok"), 0.0, StateTint::secondary};
    const int length = perceivedLength(password);
    // The length steps add up: 18 characters earn 0.2 + 0.2 + 0.15. Eight lower-case letters reach
    // 0.2 + 0.1 = 0.3 and stay weak.
    double score = length >= 8 ? 0.2 : 0.0;
    if (length >= 12) score += 0.2;
    if (length >= 18) score += 0.15;
    if (anyCodePoint(password, [](char32_t c) {
            const auto category = QChar::category(c);
            return category == QChar::Letter_Uppercase || category == QChar::Letter_Titlecase;
        }))
        score += 0.15;
    if (anyCodePoint(password, [](char32_t c) { return QChar::category(c) == QChar::Letter_Lowercase; }))
        score += 0.1;
    if (anyCodePoint(password, [](char32_t c) { return QChar::category(c) == QChar::Number_DecimalDigit; }))
        score += 0.1;
    if (anyCodePoint(password, isPunctuation)) score += 0.1;
    // All the points together make 1.0; the cap keeps rounding in the sum from going over.
    score = std::min(score, 1.0);
    if (score < kWeakBelow) return {NUVRA_TEXT("Zayıf"), score, StateTint::red};
    if (score < 0.75) return {NUVRA_TEXT("Orta"), score, StateTint::orange};
    return {NUVRA_TEXT("Güçlü"), score, StateTint::green};
}

const char* strengthSymbol(double score) {
    return score < kWeakBelow ? "exclamationmark.triangle" : "checkmark.circle";
}

bool canCopyGeneratedPassword(QByteArrayView generatedSnapshot, bool hasSnapshot, QByteArrayView password) {
    return hasSnapshot && !password.isEmpty() && generatedSnapshot == password;
}

}  // namespace nuvra
