/*
 * Checks where the temporary root lies, which folders are accepted as base and root, and how items
 * in the root are named. The fixture points NUVRA_TEMP_BASE at a path below its scratch folder,
 * and the calls under test find the root through that variable, so no test passes a path to them.
 * The base does not exist when a test begins; a test either lets the first call make it or
 * prepares a bad one by hand. Names carry a fresh UUID, so they are matched against a pattern, not
 * a fixed text.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QRegularExpression>
#include <functional>

#include "Core/SystemError.h"
#include "FileService/FileService.h"
#include "FileService/Temporary/TemporaryRoot.h"
#include "TemporaryBaseFixture.h"

using namespace nuvra;

namespace {

// Used just in the cases marked needsRoot, which run with effective user 0, so this id always
// differs from the test's own. chown takes a bare number, so no such account has to exist.
constexpr uid_t kOtherUser = 54321;

class TemporaryRootTest : public TemporaryBaseFixture {};

// Upper-case digits only, so a name with a lower-case UUID fails the match. The pattern is not
// anchored; its users add ^ and $.
const QString kUuidPattern = QStringLiteral("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");

TEST_F(TemporaryRootTest, RootIsMadeWithItsBaseAsPrivateFolders) {
    EXPECT_EQ(FileService::temporaryRoot(), rootPath());
    // modeOf gives 0 for a missing path, so this also proves that the folder was made.
    EXPECT_EQ(modeOf(basePath()), 0700u);
    EXPECT_EQ(modeOf(rootPath()), 0700u);
    // An existing root is no failure.
    EXPECT_EQ(FileService::temporaryRoot(), rootPath());
}

TEST_F(TemporaryRootTest, DefaultBaseIsAPerUserFolderInTheCache) {
    // TearDown puts this variable back, so the test itself restores only XDG_CACHE_HOME.
    qunsetenv("NUVRA_TEMP_BASE");
    const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    // This cache folder is not made here, so temporaryRoot has to create it along with the two
    // levels below it.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(scratch() + QStringLiteral("/cache")));
    const QString expected = scratch() + QStringLiteral("/cache/nuvra-%1").arg(::geteuid());
    EXPECT_EQ(TemporaryRoot::basePath(), expected);
    EXPECT_EQ(FileService::temporaryRoot(), expected + QStringLiteral("/Nuvra"));
    EXPECT_EQ(modeOf(expected), 0700u);
    // qgetenv gives an empty array for an unset and for an empty variable. Both mean the default
    // cache folder, so unsetting serves either.
    if (savedCache.isEmpty())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", savedCache);
}

// Each case prepares an unsafe base or root; the root must be refused and nothing made through it.
TEST_F(TemporaryRootTest, BaseOrRootThatIsNotPrivateIsRefused) {
    // The lambdas capture nothing and reach the paths through the test passed to them. An ASSERT
    // that fails inside one returns from that lambda alone; the checks in the loop still run for
    // the case.
    const struct {
        const char* what;
        bool needsRoot;
        std::function<void(TemporaryRootTest&)> prepare;
    } cases[] = {
        {"base readable by others", false,
         [](TemporaryRootTest& t) {
             // mkpath makes folders with a mode that depends on the umask, so each case sets the
             // mode it needs with chmod.
             ASSERT_TRUE(QDir().mkpath(t.basePath()));
             ::chmod(QFile::encodeName(t.basePath()).constData(), 0755);
         }},
        {"root readable by others", false,
         [](TemporaryRootTest& t) {
             // The base is made private here, so the 0750 root is the only reason left for a
             // refusal.
             ASSERT_TRUE(QDir().mkpath(t.rootPath()));
             ::chmod(QFile::encodeName(t.basePath()).constData(), 0700);
             ::chmod(QFile::encodeName(t.rootPath()).constData(), 0750);
         }},
        {"root is a symbolic link to a private folder", false,
         [](TemporaryRootTest& t) {
             // The link's target is private and our own, so a check that followed the link would
             // find nothing wrong.
             ASSERT_TRUE(QDir().mkpath(t.basePath()) && QDir().mkpath(t.scratch() + "/elsewhere"));
             ::chmod(QFile::encodeName(t.basePath()).constData(), 0700);
             ::chmod(QFile::encodeName(t.scratch() + "/elsewhere").constData(), 0700);
             ASSERT_TRUE(QFile::link(t.scratch() + "/elsewhere", t.rootPath()));
         }},
        {"base is a symbolic link to a private folder", false,
         [](TemporaryRootTest& t) {
             // The base itself must not be made in this case, as QFile::link does not replace an
             // existing entry.
             ASSERT_TRUE(QDir().mkpath(t.scratch() + "/elsewhere"));
             ::chmod(QFile::encodeName(t.scratch() + "/elsewhere").constData(), 0700);
             ASSERT_TRUE(QFile::link(t.scratch() + "/elsewhere", t.basePath()));
         }},
        {"root is a regular file", false,
         [](TemporaryRootTest& t) {
             ASSERT_TRUE(QDir().mkpath(t.basePath()));
             ::chmod(QFile::encodeName(t.basePath()).constData(), 0700);
             writeFile(t.rootPath(), "x");
         }},
        {"base made by another user", true,
         [](TemporaryRootTest& t) {
             ASSERT_TRUE(QDir().mkpath(t.basePath()));
             ::chmod(QFile::encodeName(t.basePath()).constData(), 0700);
             // The mode stays 0700, so only the owner can give this folder away.
             ASSERT_EQ(::chown(QFile::encodeName(t.basePath()).constData(), kOtherUser, kOtherUser), 0);
         }},
        {"root made by another user", true,
         [](TemporaryRootTest& t) {
             ASSERT_TRUE(QDir().mkpath(t.rootPath()));
             ::chmod(QFile::encodeName(t.basePath()).constData(), 0700);
             ::chmod(QFile::encodeName(t.rootPath()).constData(), 0700);
             ASSERT_EQ(::chown(QFile::encodeName(t.rootPath()).constData(), kOtherUser, kOtherUser), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0) continue;  // only root can make a folder for another user
        // Clears what the case before left, such as links in place of the base. This removes the
        // scratch folder too, so it is made again.
        QDir(scratch()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(scratch()));
        c.prepare(*this);

        // The calls that hand out a path throw, since a caller must not go on with an unsafe root.
        // Measuring and cleaning answer with zeros instead.
        EXPECT_THROW(FileService::temporaryRoot(), SystemError);
        EXPECT_THROW(FileService::makeTemporaryDirectory("preview-item"), SystemError);
        EXPECT_THROW(FileService::temporaryFileURL("worker-output", "partial"), SystemError);
        EXPECT_EQ(FileService::temporaryStorageUsage(), TemporaryStorageUsage{});
        EXPECT_EQ(FileService::cleanTemporaryStorage(std::nullopt), TemporaryCleanupResult{});
        // Only the two symbolic link cases make this folder. An entry in it would mean that
        // something was created through the link.
        if (QFileInfo(scratch() + "/elsewhere").isDir()) {
            EXPECT_TRUE(QDir(scratch() + "/elsewhere").isEmpty());
        }
    }
}

TEST_F(TemporaryRootTest, WorkingFolderIsNewEmptyPrivateAndNamedByPrefixAndUuid) {
    const QString first = FileService::makeTemporaryDirectory("preview-item");
    const QString second = FileService::makeTemporaryDirectory("preview-item");
    EXPECT_NE(first, second);
    const QFileInfo info(first);
    EXPECT_EQ(info.path(), rootPath());
    EXPECT_TRUE(QRegularExpression("^preview-item-" + kUuidPattern + "$").match(info.fileName()).hasMatch())
        << info.fileName().toStdString();
    EXPECT_TRUE(info.isDir());
    // By default isEmpty passes over hidden entries, so they are asked for here.
    EXPECT_TRUE(QDir(first).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    EXPECT_EQ(modeOf(first), 0700u);
}

TEST_F(TemporaryRootTest, WorkingFolderIsPrivateWhateverTheUmask) {
    // This umask strips every permission bit, so a plain mkdir with 0700 would leave mode 0. The
    // umask belongs to the whole process and is put back before anything is checked.
    const mode_t saved = ::umask(0777);
    const QString folder = FileService::makeTemporaryDirectory("item-export");
    ::umask(saved);
    EXPECT_EQ(modeOf(folder), 0700u);
}

TEST_F(TemporaryRootTest, FileLocationIsFormedButNotCreated) {
    // A null and an empty extension both leave out the dot. In the last case the joining dot and
    // the four dots of "../../" make five in a row once the slashes are gone.
    const struct {
        const char* prefix;
        QString extension;
        QString expectedPattern;
    } cases[] = {
        {"worker-output", "partial", "worker-output-" + kUuidPattern + "\\.partial"},
        {"hidden-container", "hidden.partial", "hidden-container-" + kUuidPattern + "\\.hidden\\.partial"},
        {"metadata-clean", QString(), "metadata-clean-" + kUuidPattern},
        {"metadata-clean", QStringLiteral(""), "metadata-clean-" + kUuidPattern},
        {"", "zip", "artifact-" + kUuidPattern + "\\.zip"},
        // A separator in the extension cannot lead the file out of the root.
        {"preview-main", "../../escape", "preview-main-" + kUuidPattern + "\\.\\.\\.\\.\\.escape"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        const QString location = FileService::temporaryFileURL(c.prefix, c.extension);
        const QFileInfo info(location);
        EXPECT_EQ(info.path(), rootPath());
        EXPECT_TRUE(QRegularExpression("^" + c.expectedPattern + "$").match(info.fileName()).hasMatch())
            << info.fileName().toStdString();
        EXPECT_FALSE(exists(location));
    }
}

TEST(ArtifactNameTest, KeepsLettersNumbersHyphensAndUnderscoresUpTo32Characters) {
    // The limit counts grapheme clusters, not UTF-16 units. In the last case 31 letters plus an e
    // with its combining accent are 33 units but 32 characters, so the accent stays and the b is
    // dropped.
    const struct {
        QString input;
        QString expected;
    } cases[] = {
        {"metadata-clean", "metadata-clean"},
        {"a b.c/d", "abcd"},
        {"şğüİı_7", "şğüİı_7"},
        {"", "artifact"},
        {"./\\:..", "artifact"},
        {QString(40, u'q'), QString(32, u'q')},
        {"Ⅻ٣½x", "Ⅻ٣½x"},                      // numerals of any kind stay
        {"ⓐⓑ", "ⓐⓑ"},                          // circled letters are alphabetic
        {"e\u0301\u0301é", "e\u0301\u0301é"},  // a character is a whole grapheme cluster
        {"💾 disk", "disk"},
        {QString(31, u'a') + "e\u0301b", QString(31, u'a') + "e\u0301"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        EXPECT_EQ(FileService::sanitizedArtifactName(c.input), c.expected);
    }
}

}  // namespace
