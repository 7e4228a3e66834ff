// The header search: carriers of any length (also across the first window's end), decoy magics, the
// container's extent against the file, and the summary that never fails.

#include <gtest/gtest.h>

#include <QtEndian>

#include "FileService/TemporaryBaseFixture.h"
#include "Vault/Container/HeaderLocator.h"
#include "Vault/VaultReadingSupport.h"

namespace nuvra {
namespace {

using testing::archiveErrorName;
using testing::outcomeOf;

// Lengths and offsets below are set against this value, so the cases stay around the window's end
// if the window length changes.
constexpr qint64 kWindow = HeaderLocator::windowLength;

// Each test works on the one file at path(), so a later write in the same test takes the place of
// the earlier one.
class HeaderLocatorTest : public TemporaryBaseFixture {
protected:
    // carrier | container; returns the container's bytes.
    QByteArray writeVault(const QString& path, const QByteArray& carrier, std::optional<QString> hint = std::nullopt) {
        // The bytes are read back from disk with the carrier cut off, which gives the tests the
        // container as it was really written, to compare, damage or place elsewhere.
        testing::writeContainer(path, testing::fixedKeys(), {"ilk kayıt", QByteArray(5'000, 'z')}, "{}", carrier, hint);
        return readFile(path).mid(carrier.size());
    }
    QString path() const { return scratch() + "/v.nv"; }
};

TEST_F(HeaderLocatorTest, FindsTheContainerBehindACarrierOfAnyLength) {
    // Around the first window's end: a header that starts there is cut by the window and found in the next.
    const qint64 lengths[] = {0,
                              1,
                              12,
                              65'000,
                              kWindow - HeaderLocator::windowOverlap - 1,
                              kWindow - HeaderLocator::windowOverlap,
                              kWindow - 200,
                              kWindow - 149,
                              kWindow - 4,
                              kWindow - 1,
                              kWindow,
                              kWindow + 3,
                              2 * kWindow - 73'728 - 100};
    for (qint64 length : lengths) {
        SCOPED_TRACE(length);
        QByteArray carrier(length, '\xd8');
        // These four bytes are how a JPEG file begins. They replace four others, so the carrier
        // keeps its length; on a carrier of 0 or 1 bytes the replacement would make it grow to 4
        // and the expected offset would be wrong.
        if (length > 8) carrier.replace(0, 4, "\xff\xd8\xff\xe0");
        const QByteArray container = writeVault(path(), carrier, QString("ipucu"));
        const LocatedHeader located = HeaderLocator::locate(path());
        EXPECT_EQ(located.offset, length);
        // The header opens the container, so its first headerLength bytes must match; a right
        // offset with bytes taken from the wrong place in the window would still fail here.
        EXPECT_EQ(located.headerData, container.first(located.parsed.headerLength));
        EXPECT_EQ(located.parsed.hint, std::optional<QString>("ipucu"));
    }
}

TEST_F(HeaderLocatorTest, DecoyMagicsInTheCarrierDoNotHideTheHeader) {
    QByteArray carrier;
    // Each decoy is 8 bytes, 16,000 in all. The byte after the magic runs through all 256 values,
    // so some decoys agree with the real container in that byte too and have to be turned down by
    // what follows.
    for (int i = 0; i < 2'000; ++i) carrier.append("NVAR").append(char(i % 256)).append("...");
    // A decoy that parses but whose container would run past the end of the file.
    QByteArray decoy = CryptoService::makeHeader([] {
        CryptoService::HeaderFields f;
        f.salt = QByteArray(32, 'd');
        f.parameters = testing::kFastParameters;
        // 2^40 bytes, one TiB, is far more than the file holds, so the header parses but its
        // extent cannot fit.
        f.mainDataLength = 1ull << 40;
        return f;
    }());
    // The decoy header sits directly before the real one. A search that gave up after a parsed but
    // unfitting header would miss the container that starts right behind it.
    carrier.append(decoy);
    writeVault(path(), carrier);
    EXPECT_EQ(HeaderLocator::locate(path()).offset, carrier.size());
}

TEST_F(HeaderLocatorTest, TheContainerMustEndWithinTheFile) {
    const QByteArray container = writeVault(path(), "carrier");
    // One byte short is enough to refuse the container, although its header is still whole.
    writeFile(path(), QByteArray("carrier") + container.chopped(1));
    EXPECT_EQ(outcomeOf([&] { HeaderLocator::locate(path()); }), archiveErrorName(ArchiveError::invalidFormat));
    writeFile(path(), QByteArray("carrier") + container);
    EXPECT_EQ(HeaderLocator::locate(path()).offset, 7);
    // Bytes after the container do no harm: the end of the file is an upper bound for the
    // container, not a required match. The offset stays 7, the length of "carrier".
    writeFile(path(), QByteArray("carrier") + container + "appended");
    EXPECT_EQ(HeaderLocator::locate(path()).offset, 7);
}

TEST_F(HeaderLocatorTest, FilesWithoutAnAcceptableHeaderAreNoVaults) {
    const QByteArray container = writeVault(path(), {});
    // Each changed copy differs from the valid container in a single byte, so a refusal can come
    // from nothing else. Writing through the index detaches the copy, which leaves the original as
    // it was.
    QByteArray version12 = container;
    version12[4] = 12;
    QByteArray compression4 = container;
    compression4[6] = 4;
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", {}},
        {"unrelated", QByteArray(100'000, 'a')},
        {"truncated", container.first(container.size() / 2)},
        {"version 12", version12},
        {"compression 4", compression4},
        {"magic only", "NVAR"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        writeFile(path(), bytes);
        EXPECT_EQ(outcomeOf([&] { HeaderLocator::locate(path()); }), archiveErrorName(ArchiveError::invalidFormat));
        // For the same bytes locate throws while the summary comes back empty, so a caller of
        // readHeaderInfo needs no error handling.
        EXPECT_EQ(HeaderLocator::readHeaderInfo(path()), HeaderSummary{});
    }
    EXPECT_EQ(HeaderLocator::readHeaderInfo(scratch() + "/yok.nv"), HeaderSummary{});
    // The scratch path is a folder; a path that cannot be read as a file gives the empty summary
    // as well.
    EXPECT_EQ(HeaderLocator::readHeaderInfo(scratch()), HeaderSummary{});
}

TEST_F(HeaderLocatorTest, SummaryCarriesTheHintOrNone) {
    writeVault(path(), "jpeg", QString("kedimin adı"));
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ(HeaderLocator::readHeaderInfo(path()), (HeaderSummary{true, QString("kedimin adı")}));
    writeVault(path(), "jpeg");
    EXPECT_EQ(HeaderLocator::readHeaderInfo(path()), (HeaderSummary{true, std::nullopt}));
}

TEST_F(HeaderLocatorTest, TheSearchOverAnySourceMatchesTheFirstQualifyingMagic) {
    // An in-memory source of 9 MiB: two containers; the first one wins even though both qualify.
    const QByteArray container = writeVault(path(), {});
    QByteArray file(9 * 1024 * 1024, 'c');
    // As many bytes are taken out as put in, so the file keeps its size and the second container
    // lands exactly where it is meant to. This first one begins 80 bytes before the window's end
    // and runs on into the next.
    file.replace(kWindow - 80, container.size(), container);
    file.replace(2 * kWindow, container.size(), container);
    // Near the end of the data the source hands over fewer bytes than asked and returns that
    // number: with 10 bytes left and a count of 100 it copies 10.
    const auto source = [&](quint64 offset, char* into, qint64 count) -> qint64 {
        const qint64 n = std::min<qint64>(count, file.size() - qint64(offset));
        std::memcpy(into, file.constData() + offset, size_t(n));
        return n;
    };
    EXPECT_EQ(HeaderLocator::locate(source, quint64(file.size())).offset, kWindow - 80);
}

}  // namespace
}  // namespace nuvra
