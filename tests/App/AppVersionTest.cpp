/*
 * Pins how version text is ordered, split into numbers, displayed and taken from a QVariant. Each
 * test passes literals straight to static AppVersion calls, so the tests share no state and may
 * run in any order. The ordering cases build on the splitting ones: digit runs compare as numbers,
 * and the text decides when those tie.
 */
#include <gtest/gtest.h>

#include "App/AppVersion.h"

namespace nuvra {
namespace {

struct OrderCase {
    const char* left;
    const char* right;
    int expected;
};

TEST(AppVersionTest, OrdersVersionPairs) {
    // 1.10 beats 1.9 because 10 > 9, though as text "1" sorts before "9". The result must be
    // exactly -1, 0 or 1, not just carry the right sign.
    const OrderCase cases[] = {
        {"1.10", "1.9", 1},
        {"1.2.1", "1.2", 1},
        {"1.2", "1.2.1", -1},
        {" 2.1 ", "2.1", 0},
        {"", "", 0},
        {"", "1.0", -1},
        {"1.99999999999999999999", "1.2", -1},  // the overflowing run reads 0
        {"2.0.1", "2.0", 1},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " vs " + c.right);
        EXPECT_EQ(AppVersion::compare(QString::fromUtf8(c.left), QString::fromUtf8(c.right)), c.expected);
    }
}

TEST(AppVersionTest, NumericTiesBetweenDifferentTextsAreNeverSame) {
    // Numerically these pairs tie: 2.1-beta and 2.1 both split into 2 and 1, abc and abd into
    // nothing. Since 0 means the same trimmed text, the text has to break the tie.
    const std::pair<const char*, const char*> ties[] = {
        {"2.0", "2"}, {"1.02", "1.2"}, {"2.1-beta", "2.1"}, {"version 2.1", "2.1"}, {"abc", "abd"}};
    for (const auto& [left, right] : ties) {
        SCOPED_TRACE(std::string(left) + " vs " + right);
        const int order = AppVersion::compare(QString::fromUtf8(left), QString::fromUtf8(right));
        EXPECT_NE(order, 0);
        // The fallback is an order: reversed, it reverses.
        EXPECT_EQ(AppVersion::compare(QString::fromUtf8(right), QString::fromUtf8(left)), -order);
    }
}

TEST(AppVersionTest, SplitsNumericComponents) {
    // 9223372036854775807 is the largest qint64; one more reads 0 instead of wrapping or
    // saturating.
    const std::pair<const char*, QList<qint64>> cases[] = {
        {"2.10.3", {2, 10, 3}},
        {"1.2-beta3", {1, 2, 3}},
        {"1..2", {1, 2}},
        {"build 42", {42}},
        {"", {}},
        {"007", {7}},
        {"9223372036854775807", {9223372036854775807LL}},
        {"9223372036854775808", {0}},
        {"1.\u0663", {1, 0}},  // a run of another script's digits reads 0
        {"\u00bd.2", {0, 2}},  // a fraction is a number character that reads 0
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(AppVersion::numericComponents(QString::fromUtf8(text)), expected);
    }
}

TEST(AppVersionTest, BuildsFullVersionStrings) {
    const struct {
        const char* shortVersion;
        // A missing or blank build drops the brackets, while a blank short version falls back to
        // 2.2.
        std::optional<QString> build;
        const char* expected;
    } cases[] = {
        {"2.2", QStringLiteral("4"), "v2.2 (4)"},
        {"  ", QStringLiteral("4"), "v2.2 (4)"},
        {"3.0", std::nullopt, "v3.0"},
        {"3.0", QStringLiteral("  "), "v3.0"},
        {"3.0", QStringLiteral(" 7\n"), "v3.0 (7)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(AppVersion::fullVersionString(QString::fromUtf8(c.shortVersion), c.build),
                  QString::fromUtf8(c.expected));
    }
}

TEST(AppVersionTest, InstalledValuesFallBackUnlessRecordedAsText) {
    EXPECT_EQ(AppVersion::installedValue(QVariant(), AppVersion::kFallbackShortVersion), QStringLiteral("2.2"));
    // The number 42 is not converted to text, so the fallback "4" wins over "42".
    EXPECT_EQ(AppVersion::installedValue(QVariant(42), AppVersion::kFallbackBuildNumber), QStringLiteral("4"));
    EXPECT_EQ(AppVersion::installedValue(QVariant(QStringLiteral(" 1.0 ")), AppVersion::kFallbackShortVersion),
              QStringLiteral(" 1.0 "));
}

}  // namespace
}  // namespace nuvra
