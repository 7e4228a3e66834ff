/*
 * Checks that bytes become lower-case hex in their original order, using known SHA-256 digests and
 * short inputs.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include "Models/HexString.h"

using namespace nuvra;

TEST(HexString, DigestAsLowerCaseHexInDigestOrder) {
    EXPECT_EQ(hexString(QCryptographicHash::hash("", QCryptographicHash::Sha256)),
              QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    EXPECT_EQ(hexString(QCryptographicHash::hash("abc", QCryptographicHash::Sha256)),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    // Each byte gives two digits, so 0x0f becomes 0f. The length is passed because the data begins
    // with a zero byte.
    EXPECT_EQ(hexString(QByteArray("\x00\x0f\xf0\xff", 4)), QStringLiteral("000ff0ff"));
    EXPECT_EQ(hexString(QByteArray()), QString());
}
