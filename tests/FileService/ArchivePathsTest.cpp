/*
 * Checks the static path functions of FileService and the little-endian readers, mostly through
 * tables that pair an input with its exact result or error code. Paths inside an archive are first
 * brought to one canonical form, and a list of them is then checked for clashes. Paths on disk are
 * compared component by component, and a destination is built only from a name that needs no
 * repair. The tests touch no files, so the paths under /tmp need not exist.
 */
#include <gtest/gtest.h>

#include <variant>

#include "FileService/FileService.h"
#include "FileService/Zip/LittleEndian.h"
#include "Models/ArchiveError.h"

using namespace nuvra;

namespace {

// The canonical form, or the error code.
std::variant<QString, ArchiveError::Code> normalized(const QString& path) {
    // Folds both outcomes into one value, so a single table column can hold either a path or a
    // code. Only ArchiveError is caught; another exception type would escape and fail the test.
    try {
        return FileService::normalizedArchivePath(path);
    } catch (const ArchiveError& e) {
        return e.code();
    }
}

// Builds the depth cases: 20 components are only 39 characters and 21 are 41, so the length limit
// of 240 cannot be what refuses them.
QString components(int n) {
    QStringList parts;
    for (int i = 0; i < n; ++i) parts << QStringLiteral("c");
    return parts.join(QLatin1Char('/'));
}

}  // namespace

TEST(ArchivePaths, NormalizedArchivePath) {
    using R = std::variant<QString, ArchiveError::Code>;
    // Where two rules apply, traversal wins: "x:/y" alone is an invalid entry, but "../x:/y"
    // reports traversal. Paths that come down to nothing, such as spaces or "./.", are invalid
    // entries, not empty results.
    const struct {
        QString path;
        R expected;
    } rows[] = {
        {"a//b/./c", QStringLiteral("a/b/c")},
        {"  docs\\a.txt \n", QStringLiteral("docs/a.txt")},
        {"a/b..", QStringLiteral("a/b..")},
        {"..a/b", QStringLiteral("..a/b")},
        {"notes..txt", QStringLiteral("notes..txt")},
        {"photos/", QStringLiteral("photos")},
        // Components decide, not substrings: names that merely begin or end with ".." are ordinary.
        {"a/..b", QStringLiteral("a/..b")},
        {"x../f", QStringLiteral("x../f")},
        {"s/x../f", QStringLiteral("s/x../f")},
        {"s\\x..\\f", QStringLiteral("s/x../f")},
        {".../a", QStringLiteral(".../a")},
        {"/etc/x", ArchiveError::pathTraversalDetected},
        {"a/../b", ArchiveError::pathTraversalDetected},
        {"../a", ArchiveError::pathTraversalDetected},
        {"a/..", ArchiveError::pathTraversalDetected},
        {"a\\..\\b", ArchiveError::pathTraversalDetected},
        {"../x:/y", ArchiveError::pathTraversalDetected},
        {"..", ArchiveError::pathTraversalDetected},
        {"\\etc", ArchiveError::pathTraversalDetected},
        {"x:/y", ArchiveError::invalidArchiveEntry},
        {"", ArchiveError::invalidArchiveEntry},
        {"   ", ArchiveError::invalidArchiveEntry},
        {"./.", ArchiveError::invalidArchiveEntry},
        {"./", ArchiveError::invalidArchiveEntry},
        {components(20), components(20)},
        {components(21), ArchiveError::invalidArchiveEntry},
        {QString(240, u'x'), QString(240, u'x')},
        {QString(241, u'x'), ArchiveError::invalidArchiveEntry},
        // Characters, not UTF-16 units: 240 accented letters in decomposed form pass.
        {QString(QStringLiteral("e\u0301")).repeated(240), QString(QStringLiteral("e\u0301")).repeated(240)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path.left(40).toStdString());
        EXPECT_EQ(normalized(row.path), row.expected);
    }
}

TEST(ArchivePaths, ValidateUniquePaths) {
    // Clashes are judged on the canonical form, ignoring letter case, so the precomposed and
    // decomposed spellings of the same accented name count as one. In the last row "../x" is
    // reported, although "ok" also occurs twice.
    const struct {
        QStringList paths;
        std::optional<ArchiveError::Code> expected;
    } rows[] = {
        {{"a", "b", "a/b"}, std::nullopt},
        {{"Docs/A.txt", "docs/a.txt"}, ArchiveError::duplicateEntryFailure},
        {{"a/b", "a\\b"}, ArchiveError::duplicateEntryFailure},
        {{QStringLiteral("caf\u00e9"), QStringLiteral("cafe\u0301")}, ArchiveError::duplicateEntryFailure},
        {{"ok", components(21)}, ArchiveError::invalidArchiveEntry},
        {{"ok", QString(241, u'x')}, ArchiveError::invalidArchiveEntry},
        {{"ok", "../x", "ok"}, ArchiveError::pathTraversalDetected},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.paths.join(QLatin1Char('|')).left(60).toStdString());
        try {
            FileService::validateUniquePaths(row.paths);
            // Reached only when nothing was thrown, which is right only for rows that expect no
            // code.
            EXPECT_FALSE(row.expected);
        } catch (const ArchiveError& e) {
            EXPECT_EQ(std::optional(e.code()), row.expected);
        }
    }
}

TEST(ArchivePaths, RelativePath) {
    // An empty string means the same folder, while nullopt means outside it; callers must keep the
    // two apart.
    EXPECT_EQ(FileService::relativePath(QStringLiteral("/x/a"), QStringLiteral("/x/a")), QString());
    EXPECT_EQ(FileService::relativePath(QStringLiteral("/x/a/b/c.txt"), QStringLiteral("/x/a")),
              QStringLiteral("b/c.txt"));
    EXPECT_EQ(FileService::relativePath(QStringLiteral("/x/a/./b/../c"), QStringLiteral("/x//a/")),
              QStringLiteral("c"));
    // "/x/ab" begins with the text "/x/a" but is a sibling of it, so a plain prefix test would
    // give the wrong answer here.
    EXPECT_EQ(FileService::relativePath(QStringLiteral("/x/ab/c"), QStringLiteral("/x/a")), std::nullopt);
    EXPECT_EQ(FileService::relativePath(QStringLiteral("/x"), QStringLiteral("/x/a")), std::nullopt);
}

TEST(ArchivePaths, SafeDestination) {
    const QString base = QStringLiteral("/tmp/dest");
    EXPECT_EQ(FileService::safeDestinationURL(QStringLiteral("docs/report.pdf"), base),
              QStringLiteral("/tmp/dest/docs/report.pdf"));
    EXPECT_EQ(FileService::safeDestinationURL(QStringLiteral("a/.../b"), base), QStringLiteral("/tmp/dest/a/.../b"));
    EXPECT_EQ(FileService::safeDestinationURL(QStringLiteral("a..b"), base), QStringLiteral("/tmp/dest/a..b"));
    EXPECT_EQ(FileService::safeDestinationURL(QStringLiteral("a//b"), base), QStringLiteral("/tmp/dest/a/b"));
    EXPECT_EQ(FileService::safeDestinationURL(QStringLiteral("x"), QStringLiteral("/tmp/./y/../dest")),
              QStringLiteral("/tmp/dest/x"));
    // Stricter than normalizedArchivePath, which turns backslashes into slashes and drops a
    // trailing one: here such names are refused, and every refusal carries the same code, even for
    // an empty name.
    for (const QString& refused : {QStringLiteral("../x"), QStringLiteral("a/../b"), QStringLiteral("./a"),
                                   QStringLiteral("a/./b"), QStringLiteral("/etc/x"), QStringLiteral("~/x"),
                                   QStringLiteral("a:b"), QStringLiteral("a\\b"), QStringLiteral("a/"), QString(),
                                   QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), QStringLiteral("..")}) {
        SCOPED_TRACE(refused.toStdString());
        try {
            FileService::safeDestinationURL(refused, base);
            ADD_FAILURE() << "accepted";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(e.code(), ArchiveError::pathTraversalDetected);
        }
    }
}

TEST(LittleEndian, Readers) {
    const QByteArray bytes = QByteArray::fromHex("0102030405060708ff00");
    // The first byte is the lowest: 01 02 03 04 reads as 0x04030201, which is 67305985. Without an
    // offset the buffer must have exactly the width of the number, so 3 and 5 bytes both fail.
    EXPECT_EQ(uint32LE(bytes.left(4)), 67305985u);
    EXPECT_EQ(uint32LE(bytes.left(3)), std::nullopt);
    EXPECT_EQ(uint32LE(bytes.left(5)), std::nullopt);
    EXPECT_EQ(uint16LE(bytes.mid(8, 2)), 255);
    EXPECT_EQ(uint16LE(bytes.left(3)), std::nullopt);
    // At an offset, bounded by the buffer.
    EXPECT_EQ(uint64LE(bytes, 0), 0x0807060504030201ull);
    // The last offset that fits: 2 + 8 reaches the end of the 10 bytes, while offset 3 would need
    // an eleventh.
    EXPECT_EQ(uint64LE(bytes, 2), 0x00ff080706050403ull);
    EXPECT_EQ(uint64LE(bytes, 3), std::nullopt);
    EXPECT_EQ(uint16LE(bytes, 8), 255);
    EXPECT_EQ(uint16LE(bytes, 9), std::nullopt);
    EXPECT_EQ(uint32LE(bytes, -1), std::nullopt);
    EXPECT_EQ(uint32LE(QByteArray(), 0), std::nullopt);
}
