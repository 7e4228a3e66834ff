/*
 * Checks the password rules for a new vault by running tables of inputs through
 * PasswordConfiguration. The first test sends each row through outcome(), which turns a thrown
 * ArchiveError into a comparable value, with empty meaning accepted. The second calls trimmed()
 * directly and compares bytes, since the blank and equality rows of the first depend on which
 * characters count as surrounding white space. The rows share no state, so their order doesn't
 * matter.
 */
#include <gtest/gtest.h>

#include <optional>

#include "Engine/Creation/PasswordConfiguration.h"
#include "Models/ArchiveError.h"
#include "support/Secrets.h"

namespace nuvra {
namespace {

// What validate() does with one configuration: accepts, or throws one of the two codes.
std::optional<ArchiveError::Code> outcome(const char* password, const char* hidden, bool keyfile) {
    // Only ArchiveError becomes a result. Any other exception leaves the test body, so the test
    // fails and the remaining rows don't run.
    try {
        PasswordConfiguration::validate(
            test::secretBytes(password), test::secretBytes(hidden),
            keyfile ? std::optional<QString>(QStringLiteral("/tmp/anahtar.key")) : std::nullopt);
        return std::nullopt;
    } catch (const ArchiveError& error) {
        return error.code();
    }
}

// Passwords are expected to be compared after trimming both sides: "parola" against "  parola\n"
// is refused, while case, diacritics and inner spaces still tell two apart. A blank hidden
// password counts as none, so "" with "   " and a key file is accepted although both trim to
// nothing.
TEST(PasswordConfigurationTest, RefusesVaultsWithoutASecretAndHiddenVolumesThatAnswerToTheMainPassword) {
    constexpr auto accepted = std::nullopt;
    const struct {
        const char* name;
        const char* password;
        const char* hidden;
        bool keyfile;
        std::optional<ArchiveError::Code> expected;
    } cases[] = {
        {"ordinary password", "Gizli-Parola-42", "", false, accepted},
        {"empty, no key file", "", "", false, ArchiveError::passwordRequired},
        {"spaces only, no key file", "    ", "", false, ArchiveError::passwordRequired},
        {"line breaks and tabs only", "\t\r\n \n", "", false, ArchiveError::passwordRequired},
        {"no-break and ideographic spaces only", "\u00A0\u3000\u2009", "", false, ArchiveError::passwordRequired},
        {"spaces only, with a key file", "    ", "", true, accepted},
        {"key file alone", "", "", true, accepted},
        {"empty with a key file and a hidden password", "", "gizli", true, accepted},
        {"hidden equals main", "parola", "parola", false, ArchiveError::invalidPasswordConfiguration},
        {"hidden equals main but for surrounding spaces", "parola", "  parola\n", false,
         ArchiveError::invalidPasswordConfiguration},
        {"main has surrounding no-break spaces", "\u00A0parola\u2028", "parola", false,
         ArchiveError::invalidPasswordConfiguration},
        {"hidden equals main with a key file too", "şifre", "şifre", true, ArchiveError::invalidPasswordConfiguration},
        {"hidden differs in letter case", "parola", "Parola", false, accepted},
        {"hidden differs in a diacritic", "sifre", "şifre", false, accepted},
        {"inner spaces count", "gizli parola", "gizliparola", false, accepted},
        {"hidden of white space only", "parola", " \t\n", false, accepted},
        {"hidden of white space only, main blank with key file", "", "   ", true, accepted},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message; EXPECT_EQ doesn't stop the loop, so one run reports
        // every mismatching row.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcome(c.password, c.hidden, c.keyfile), c.expected);
    }
}

TEST(PasswordConfigurationTest, TrimsWholeCharactersOnlyAndLeavesBrokenBytesAlone) {
    const struct {
        const char* name;
        // Kept as raw bytes because decoding to QString would replace malformed UTF-8 and lose
        // what the broken-byte rows check. In the Unicode row, five bytes go from each end and the
        // two bytes of "ş" remain.
        QByteArray text;
        QByteArray expected;
    } cases[] = {
        {"ascii around", " \t a b \r\n", "a b"},
        {"unicode spaces around", "\u2003\u00A0ş\u0085\u3000", "ş"},
        // U+00A0 is C2 A0; a lone A0 or C2 is not white space and stays.
        {"lone continuation byte", QByteArray("\xA0x\xA0"), QByteArray("\xA0x\xA0")},
        {"truncated lead byte", QByteArray("x \xC2"), QByteArray("x \xC2")},
        {"letter ending in a multi-byte character", " ğ ", "ğ"},
        {"all white space", " \u2028 ", ""},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PasswordConfiguration::trimmed(c.text).toByteArray(), c.expected);
    }
}

}  // namespace
}  // namespace nuvra
