/*
 * Checks the Unicode text helpers: lower-casing that ignores the locale, canonical comparison with
 * a hash to match, and counting of the characters a reader perceives.
 */
#include <gtest/gtest.h>

#include "Core/TextUtilities.h"

using namespace nuvra;

TEST(TextUtilities, FullLowercasingIsLocaleIndependent) {
    // Dotted capital I lower-cases to i followed by the combining dot above, not to a plain i.
    EXPECT_EQ(fullLowercase(u"İ"), QString::fromUtf8("i\u0307"));
    EXPECT_EQ(fullLowercase(u"İSTANBUL"), QString::fromUtf8("i\u0307stanbul"));
    EXPECT_EQ(fullLowercase(u"I"), QStringLiteral("i"));
    // Compared from the right because each İ grows by one code unit, which shifts positions
    // counted from the front.
    EXPECT_EQ(fullLowercase(u"ŞİŞLİ.JPG").right(4), QStringLiteral(".jpg"));
    EXPECT_EQ(fullLowercase(u"ÇAĞ"), QStringLiteral("çağ"));
}

TEST(TextUtilities, CanonicalEquivalence) {
    const QString composed = QStringLiteral("Müşteri Çizelgesi.xlsx");
    const QString decomposed = composed.normalized(QString::NormalizationForm_D);
    // Makes sure that the two forms really differ in code units; otherwise the checks below would
    // prove nothing.
    ASSERT_NE(composed, decomposed);
    EXPECT_EQ(nfc(decomposed), composed);
    EXPECT_TRUE(canonicallyEqual(composed, decomposed));
    // Strings that compare equal must hash alike, or a hash table would miss one of them.
    EXPECT_EQ(canonicalHash(composed, 3), canonicalHash(decomposed, 3));
    EXPECT_FALSE(canonicallyEqual(u"a", u"A"));
    EXPECT_FALSE(canonicallyEqual(u"ı", u"i"));
    EXPECT_TRUE(canonicallyEqual(u"", u""));
    // Compatibility forms are not canonical equivalents.
    EXPECT_FALSE(canonicallyEqual(u"ﬁ", u"fi"));
}

TEST(TextUtilities, GraphemeCount) {
    struct Row {
        const char* text;
        qsizetype count;
    };
    // Code points that form one visible character count once: the flag is two of them, the family
    // three emoji with joiners between. An e with a combining accent, followed by x, gives 2.
    const Row rows[] = {
        {"", 0}, {"abc", 3}, {"i\u0307", 1}, {"🇹🇷", 1}, {"👩‍👩‍👧", 1}, {"e\u0301x", 2}, {"\r\n", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(graphemeCount(QString::fromUtf8(row.text)), row.count);
    }
}
