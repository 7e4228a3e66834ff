/*
 * Checks isValidUtf8 against byte strings at the edges of the encoding, and checks that
 * throwAboutItem attaches a path to an error which handlers can still catch by its own type.
 */
#include <gtest/gtest.h>

#include <QByteArray>

#include "Core/FailedItem.h"
#include "Core/SystemError.h"
#include "Core/Utf8.h"
#include "Models/ArchiveError.h"

namespace nuvra {
namespace {

TEST(Utf8Test, AcceptsWellFormedTextOnly) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool valid;
    };
    // An overlong form spends more bytes than a character needs: C0 AF carries only the bits of
    // 2F, the slash. F4 8F BF BF is U+10FFFF, and F4 90 80 80 would be the value right after it,
    // 110000.
    const Case cases[] = {
        {"empty", "", true},
        {"ascii", "password", true},
        {"turkish", "şifre ğüıöç", true},
        {"four bytes", "\xF0\x9F\x90\x88", true},
        {"largest code point", "\xF4\x8F\xBF\xBF", true},
        {"lone continuation bytes", "\x80\x81\x82\x83", false},
        {"another byte string", "\xFF\xFE\xFD\xFC", false},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"truncated", "\xC5", false},
        {"truncated inside text", "ab\xE2\x82", false},
        {"bad continuation", "\xC5\x41", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.name;
}

TEST(FailedItemTest, AnErrorKeepsItsTypeAndCarriesThePath) {
    // Counts the handlers that ran, since a call that returned without throwing would otherwise
    // pass unnoticed.
    int caught = 0;
    try {
        throwAboutItem(ArchiveError(ArchiveError::invalidArchiveState), QStringLiteral("/kaynak/bağ"));
    } catch (const ArchiveError& error) {
        EXPECT_EQ(error.code(), ArchiveError::invalidArchiveState);
        EXPECT_EQ(failedItemPath(error), std::optional<QString>(QStringLiteral("/kaynak/bağ")));
        ++caught;
    }
    try {
        throwAboutItem(SystemError::fromErrno(ENOENT, QStringLiteral("stat")), QStringLiteral("/yok"));
    } catch (const SystemError& error) {
        EXPECT_EQ(error.code(), ENOENT);
        EXPECT_EQ(failedItemPath(error), std::optional<QString>(QStringLiteral("/yok")));
        ++caught;
    }
    EXPECT_EQ(caught, 2);
    // An error that did not go through throwAboutItem has no path.
    EXPECT_EQ(failedItemPath(ArchiveError(ArchiveError::invalidHeader)), std::nullopt);
}

}  // namespace
}  // namespace nuvra
