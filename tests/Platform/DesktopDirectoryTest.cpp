/*
 * Tests how the user's desktop folder is found and listed, and how changes in it are reported.
 * Parsing works on byte strings with a made-up home, while the search for the real folder runs in
 * a TemporaryHome that redirects the environment. The monitor tests create real files and wait on
 * a signal spy, which runs the event loop the monitor needs to report.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "Platform/DesktopDirectory.h"
#include "Platform/DesktopFolderMonitor.h"

using namespace nuvra;

namespace {

// Does not have to exist, since it is handed to the parser as text. Its non-ASCII letter shows
// that the home is joined on undamaged.
const QString kHome = QStringLiteral("/ev/kullanıcı");

// The ASSERT returns from this helper only: the failure is recorded, but the calling test goes on.
void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// A home of its own: HOME and XDG_CONFIG_HOME point into a temporary folder for the test's life.
class TemporaryHome {
public:
    // The old values are read before the body overwrites them. With XDG_CONFIG_HOME unset, the
    // configuration folder is by the XDG rules .config in the home, which is where writeUserDirs()
    // puts its file.
    TemporaryHome() : m_home(qgetenv("HOME")), m_config(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("HOME", QFile::encodeName(m_dir.path()));
        qunsetenv("XDG_CONFIG_HOME");
    }
    // qgetenv returns an empty array for an unset variable, so an empty saved value is restored by
    // unsetting. The temporary folder is a member and is deleted after this body, when HOME no
    // longer points to it.
    ~TemporaryHome() {
        qputenv("HOME", m_home);
        if (m_config.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_config);
    }
    QString path(const QString& relative) const { return QDir(m_dir.path()).filePath(relative); }
    void makeFolder(const QString& relative) const { ASSERT_TRUE(QDir().mkpath(path(relative))); }
    void writeUserDirs(const QByteArray& contents) const {
        makeFolder(QStringLiteral(".config"));
        QFile file(path(QStringLiteral(".config/user-dirs.dirs")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The data reaches the disk when the file object is destroyed on return, so callers can
        // read it straight away.
        file.write(contents);
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_home;
    QByteArray m_config;
};

}  // namespace

TEST(DesktopDirectoryTest, ReadsTheUserDirsFileWithoutExpandingAnythingButHome) {
    struct Row {
        const char* contents;
        std::optional<QString> expected;
    };
    // The last assignment wins, even when it turns the desktop off by naming the home itself.
    // Spaces around the line and a trailing slash are dropped, and backslash escapes are resolved.
    // An unquoted or relative value, another variable or a command gives no folder at all.
    // "$HOMEX" must not be read as the home plus "X", and in the "sonu" row the final quote is
    // escaped, so the string never closes.
    const Row rows[] = {
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", kHome + QStringLiteral("/Desktop")},
        {"# yorum\nXDG_DESKTOP_DIR=\"$HOME/Masaüstü\"", kHome + QStringLiteral("/Masaüstü")},
        {"  XDG_DESKTOP_DIR=\"/srv/ortak masa/\"  ", QStringLiteral("/srv/ortak masa")},
        {"XDG_DESKTOP_DIR=\"$HOME/a\\\"b \\$x\"", kHome + QStringLiteral("/a\"b $x")},
        {"XDG_DESKTOP_DIR=\"/eski\"\nXDG_DESKTOP_DIR=\"$HOME/yeni\"", kHome + QStringLiteral("/yeni")},
        {"XDG_DESKTOP_DIR=\"$HOME/yeni\"\nXDG_DESKTOP_DIR=\"$HOME\"", std::nullopt},  // turned off
        {"XDG_DESKTOP_DIR=\"$HOME/\"", std::nullopt},
        {"XDG_DESKTOP_DIR=\"$(rm -rf ~)\"", std::nullopt},
        {"XDG_DESKTOP_DIR=\"`id`\"", std::nullopt},
        {"XDG_DESKTOP_DIR=\"${HOME}/Desktop\"", std::nullopt},
        {"XDG_DESKTOP_DIR=\"$HOMEX/Desktop\"", std::nullopt},
        {"XDG_DESKTOP_DIR=\"$HOME/$USER\"", std::nullopt},
        {"XDG_DESKTOP_DIR=\"Desktop\"", std::nullopt},
        {"XDG_DESKTOP_DIR=$HOME/Desktop", std::nullopt},
        {"XDG_DESKTOP_DIR=\"$HOME/a\" \"b\"", std::nullopt},
        {"XDG_DESKTOP_DIR=\"$HOME/sonu\\\"", std::nullopt},
        {"# XDG_DESKTOP_DIR=\"/yorum\"", std::nullopt},
        {"XDG_DOWNLOAD_DIR=\"$HOME/İndirilenler\"", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.contents);
        EXPECT_EQ(DesktopDirectory::fromUserDirs(QByteArray(row.contents), kHome), row.expected);
    }
}

TEST(DesktopDirectoryTest, TheRealDesktopIsTheConfiguredFolderElseDesktopInHome) {
    TemporaryHome home;
    // Neither a configuration nor a Desktop folder exists yet, so there is no answer.
    EXPECT_FALSE(DesktopDirectory::real());

    home.makeFolder(QStringLiteral("Desktop"));
    EXPECT_EQ(DesktopDirectory::real(), home.path(QStringLiteral("Desktop")));
    // A configured folder that does not exist leaves ~/Desktop.
    home.writeUserDirs("XDG_DESKTOP_DIR=\"$HOME/Masaüstü\"\n");
    EXPECT_EQ(DesktopDirectory::real(), home.path(QStringLiteral("Desktop")));

    home.makeFolder(QStringLiteral("Masaüstü"));
    // The configuration is the same as before; creating its folder is enough to change the answer,
    // so the result is not kept from the earlier call.
    EXPECT_EQ(DesktopDirectory::real(), home.path(QStringLiteral("Masaüstü")));
    EXPECT_TRUE(DesktopDirectory::isReal(home.path(QStringLiteral("Masaüstü"))));
    ASSERT_TRUE(QFile::link(home.path(QStringLiteral("Masaüstü")), home.path(QStringLiteral("bag"))));
    // "bag" is a symbolic link to the configured folder and counts as that folder.
    EXPECT_TRUE(DesktopDirectory::isReal(home.path(QStringLiteral("bag"))));
    EXPECT_FALSE(DesktopDirectory::isReal(home.path(QStringLiteral("Desktop"))));
    // An empty relative path yields the home folder itself, which is not the desktop here.
    EXPECT_FALSE(DesktopDirectory::isReal(home.path(QString())));
}

TEST(DesktopDirectoryTest, ListsDirectEntriesByNameWithoutHiddenOnes) {
    QTemporaryDir desktop;
    for (const char* name : {"C.txt", "a.txt", "B.txt", ".gizli", "Zeta"})
        touch(desktop.filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(QDir(desktop.path()).mkpath(QStringLiteral("klasör/iç")));
    touch(desktop.filePath(QStringLiteral("klasör/iç/derin.txt")));

    QStringList expected;
    // Letter case is ignored in the order, and folders stand among the files. By code units
    // "B.txt", "C.txt" and "Zeta" would come before "a.txt". The hidden file and the contents of
    // "klasör" are missing on purpose.
    for (const char* name : {"a.txt", "B.txt", "C.txt", "klasör", "Zeta"})
        expected.append(desktop.filePath(QString::fromUtf8(name)));
    EXPECT_EQ(DesktopDirectory::list(desktop.path()), expected);
    // A missing folder and a path that is a file give no value, which differs from the empty list
    // of an empty folder.
    EXPECT_FALSE(DesktopDirectory::list(desktop.filePath(QStringLiteral("yok"))));
    EXPECT_FALSE(DesktopDirectory::list(desktop.filePath(QStringLiteral("a.txt"))));
}

TEST(DesktopFolderMonitorTest, TenChangesInABurstReportOnce) {
    QTemporaryDir desktop;
    DesktopFolderMonitor monitor;
    ASSERT_TRUE(monitor.start(desktop.path()));
    QSignalSpy changed(&monitor, &DesktopFolderMonitor::changed);

    // The loop does not return to the event loop, so all ten changes are waiting when the monitor
    // first gets to run.
    for (int i = 0; i < 10; ++i) touch(desktop.filePath(QStringLiteral("dosya-%1.txt").arg(i)));
    ASSERT_TRUE(changed.wait(60'000));
    EXPECT_EQ(DesktopDirectory::list(desktop.path())->size(), 10);
    // Stays quiet for three coalescing periods, long enough for a second report to appear if one
    // were pending.
    EXPECT_FALSE(changed.wait(3 * DesktopFolderMonitor::coalescingMs));
    EXPECT_EQ(changed.size(), 1);
}

TEST(DesktopFolderMonitorTest, StoppingDropsThePendingReport) {
    QTemporaryDir desktop;
    DesktopFolderMonitor monitor;
    // A failed start leaves the monitor idle but usable: the same object is started on an existing
    // folder below.
    EXPECT_FALSE(monitor.start(desktop.filePath(QStringLiteral("yok"))));
    EXPECT_FALSE(monitor.isWatching());

    ASSERT_TRUE(monitor.start(desktop.path()));
    QSignalSpy changed(&monitor, &DesktopFolderMonitor::changed);
    touch(desktop.filePath(QStringLiteral("ilk.txt")));
    ASSERT_TRUE(changed.wait(60'000));

    touch(desktop.filePath(QStringLiteral("ikinci.txt")));
    // Stops before the event loop runs again, so the second file's change has not been reported
    // yet. The third file comes after the stop, and the count must stay at the one report from the
    // first file.
    monitor.stop();
    touch(desktop.filePath(QStringLiteral("ucuncu.txt")));
    EXPECT_FALSE(changed.wait(3 * DesktopFolderMonitor::coalescingMs));
    EXPECT_EQ(changed.size(), 1);
}
