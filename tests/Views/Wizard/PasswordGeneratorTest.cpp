/*
 * Checks the password generator and the strength rating beside it. The generator turns random
 * bytes into symbols of a 72-symbol alphabet; injected sources make its edge cases repeatable,
 * while a large statistical run uses the default source. The rating is pinned by a table of
 * scores, labels and tints, and the rule for copying a generated password by one accepted case and
 * three refused ones.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "Core/SystemError.h"
#include "Views/Wizard/PasswordGenerator.h"
#include "Views/Wizard/PasswordStrength.h"

namespace nuvra {
namespace {

TEST(WizardPasswordGenerator, TwentyFourSymbolsOfTheAlphabet) {
    ASSERT_EQ(passwordAlphabet().size(), 72);
    // The limit is the highest byte that may still pick a symbol. 256 holds three whole runs of
    // 72, which is 216 values, so 0 to 215 are accepted. Alphabets of 1 and 256 symbols divide 256
    // evenly and need no rejection, hence 255.
    EXPECT_EQ(rejectionLimit(72), 215);
    EXPECT_EQ(rejectionLimit(1), 255);
    EXPECT_EQ(rejectionLimit(256), 255);
    const SecureBytes password = makeSecurePassword(kGeneratedPasswordLength, passwordAlphabet());
    ASSERT_EQ(password.size(), 24);
    for (char c : password.view()) EXPECT_TRUE(passwordAlphabet().contains(c));
}

TEST(WizardPasswordGenerator, DegenerateRequestsDrawNothing) {
    int draws = 0;
    // The source reports success and counts its calls, so the zero at the end proves that the
    // requests were turned away before any byte was asked for.
    const SecureRandomSource counting = [&](std::uint8_t*, std::size_t) {
        ++draws;
        return true;
    };
    // One byte can tell at most 256 symbols apart, so an alphabet of 300 gets an empty password.
    const QByteArray big(300, 'a');
    EXPECT_TRUE(makeSecurePassword(0, passwordAlphabet(), counting).isEmpty());
    EXPECT_TRUE(makeSecurePassword(-3, passwordAlphabet(), counting).isEmpty());
    EXPECT_TRUE(makeSecurePassword(8, QByteArrayView(), counting).isEmpty());
    EXPECT_TRUE(makeSecurePassword(8, big, counting).isEmpty());
    EXPECT_EQ(draws, 0);
}

TEST(WizardPasswordGenerator, BytesAboveTheLimitAreRejectedNotFolded) {
    // A source that yields 216..255 then 0, 1, 2, ...: only accepted bytes may pick symbols.
    int next = 216;
    const SecureRandomSource scripted = [&](std::uint8_t* bytes, std::size_t count) {
        // The counter lives outside the lambda and runs on across calls, so the sequence stays the
        // same however many bytes are requested at a time. It wraps at 256: forty bytes from 216
        // to 255 come first, then 0.
        for (std::size_t i = 0; i < count; ++i) bytes[i] = std::uint8_t(next++ % 256);
        return true;
    };
    const SecureBytes out = makeSecurePassword(3, passwordAlphabet(), scripted);
    EXPECT_EQ(out.view().toByteArray(), QByteArray("abc"));
}

TEST(WizardPasswordGenerator, SourceFailureThrowsAndLeavesNothing) {
    const SecureRandomSource failing = [](std::uint8_t*, std::size_t) { return false; };
    // A source that returns false has to end in an exception, never in a password built from bytes
    // that were not filled.
    EXPECT_THROW(makeSecurePassword(24, passwordAlphabet(), failing), SystemError);
}

// 100,000 passwords of 24 symbols: every symbol's count is within a chi-square bound of the uniform
// expectation. With 71 degrees of freedom the 99.99th percentile is about 125.
TEST(WizardPasswordGenerator, HundredThousandPasswordsAreUniform) {
    std::array<qint64, 256> counts{};
    const int passwords = 100000;
    for (int i = 0; i < passwords; ++i) {
        const SecureBytes p = makeSecurePassword(kGeneratedPasswordLength, passwordAlphabet());
        // The cast keeps the index from 0 to 255 even where char is signed.
        for (char c : p.view()) ++counts[static_cast<unsigned char>(c)];
    }
    // 100,000 × 24 / 72 gives about 33,333 expected occurrences of each symbol.
    const double expected = double(passwords) * kGeneratedPasswordLength / 72.0;
    double chiSquare = 0;
    for (char c : passwordAlphabet()) {
        const double d = double(counts[static_cast<unsigned char>(c)]) - expected;
        chiSquare += d * d / expected;
    }
    // Since the bound is the 99.99th percentile, a sound generator can still exceed it about once
    // in ten thousand runs.
    EXPECT_LT(chiSquare, 125.0);
    // A modulo fold of the 40 surplus bytes would give the first 40 symbols 4/3 of the others' share:
    // about 1,333 standard deviations of the first symbols' excess, far beyond any tolerance here.
    double first40 = 0, last32 = 0;
    // Both sums are divided by their number of symbols, 40 and 32, so an even generator gives a
    // ratio near 1, against 1.33 for the fold.
    for (int i = 0; i < 72; ++i) (i < 40 ? first40 : last32) += double(counts[static_cast<unsigned char>(passwordAlphabet()[i])]);
    EXPECT_NEAR(first40 / 40.0 / (last32 / 32.0), 1.0, 0.01);
}

TEST(WizardPasswordStrength, FormulaTable) {
    struct Row {
        const char* password;
        double score;
        const char* label;
        StateTint tint;
    };
    // The scores fit a sum of parts: "abcd1234" has 0.2 for eight characters, 0.1 for small
    // letters and 0.1 for digits, 0.4 in all. "AAAA$^$^" gets only what its length and capitals
    // give, 0.2 + 0.15, so "$" and "^" add nothing there, while the "!" in "Aa1!" is worth 0.1.
    // Growing from 18 to 24 small letters changes nothing.
    const Row rows[] = {
        {"", 0.0, "Henüz yok", StateTint::secondary},
        {"abcdefgh", 0.3, "Zayıf", StateTint::red},
        {"abcd1234", 0.4, "Orta", StateTint::orange},
        {"Abcdefghij12", 0.75, "Güçlü", StateTint::green},
        {"abcdefghijklmnopqr", 0.65, "Orta", StateTint::orange},
        {"Aa1!", 0.45, "Orta", StateTint::orange},
        {"AAAA$^$^", 0.35, "Zayıf", StateTint::red},
        {"abcdefghijklmnopqrstuvwx", 0.65, "Orta", StateTint::orange},
        {"Abcdefghijklmnopqrstuvw1", 0.9, "Güçlü", StateTint::green},
    };
    for (const Row& row : rows) {
        const PasswordStrength s = passwordStrength(QString::fromUtf8(row.password));
        EXPECT_NEAR(s.score, row.score, 1e-9) << row.password;
        EXPECT_STREQ(s.labelKey, row.label) << row.password;
        EXPECT_EQ(s.tint, row.tint) << row.password;
    }
    // Eight user-perceived characters, each an "e" with a combining accent: the length rule counts 8.
    QString combined;
    // The string holds 16 UTF-16 units, so a rule counting units would take it for a much longer
    // password.
    for (int i = 0; i < 8; ++i) combined += QStringLiteral("e\u0301");
    EXPECT_NEAR(passwordStrength(combined).score, 0.3, 1e-9);
    // Seven such characters stay below eight.
    EXPECT_NEAR(passwordStrength(combined.left(14)).score, 0.1, 1e-9);
}

// Copying needs equal texts, a set flag and a text that is not empty; each refused case breaks
// exactly one of these.
TEST(WizardPasswordStrength, CopyRuleComparesByValue) {
    EXPECT_TRUE(canCopyGeneratedPassword("abc", true, "abc"));
    EXPECT_FALSE(canCopyGeneratedPassword("abc", true, "abcd"));
    EXPECT_FALSE(canCopyGeneratedPassword("abc", false, "abc"));
    EXPECT_FALSE(canCopyGeneratedPassword("", true, ""));
}

}  // namespace
}  // namespace nuvra
