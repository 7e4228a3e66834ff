#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "FileService/Files/UniqueFd.h"
#include "support/TestFiles.h"

// Makes `file` impossible to overwrite or unlink; returns the undo, or nothing when this machine
// offers no way to do it (immutable flag as root, a read-only folder otherwise).
inline std::function<void()> makeUnremovable(const QString& file) {
    const QByteArray name = QFile::encodeName(file);
    if (::geteuid() == 0) {
        const nuvra::UniqueFd fd(::open(name.constData(), O_RDONLY | O_CLOEXEC));
        int flags = 0;
        if (!fd || ::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) != 0) return {};
        const int locked = flags | FS_IMMUTABLE_FL;
        if (::ioctl(fd.get(), FS_IOC_SETFLAGS, &locked) != 0) return {};
        return [name, flags] {
            const nuvra::UniqueFd undo(::open(name.constData(), O_RDONLY | O_CLOEXEC));
            ::ioctl(undo.get(), FS_IOC_SETFLAGS, &flags);
        };
    }
    const QByteArray folder = QFile::encodeName(QFileInfo(file).path());
    if (::chmod(folder.constData(), 0500) != 0) return {};
    return [folder] { ::chmod(folder.constData(), 0700); };
}

// Whether the file open at `fd`, which held `before`, is overwritten at both ends within `limit`: an overwrite a
// stop hands to nuvra-finish-overwrite goes on after the stop.
inline bool overwrittenWithin(int fd, const QByteArray& before, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    const qsizetype edge = std::min<qsizetype>(before.size(), 4096);
    QByteArray after(before.size(), '\0');
    for (;;) {
        if (::pread(fd, after.data(), size_t(after.size()), 0) == after.size() &&
            after.first(edge) != before.first(edge) && after.last(edge) != before.last(edge))
            return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Runs `work` in a process of its own that then ends without a word (no destructor, no exit handler), as
// kill -9 would leave what it made; `work` answers whether it got to its end.
inline void inAProcessThatDies(const std::function<bool()>& work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        bool done = false;
        try {
            done = work();
        } catch (...) {
        }
        ::_exit(done ? 0 : 2);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Gives each test its own private temporary base (NUVRA_TEMP_BASE), so tests never share a root.
class TemporaryBaseFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_savedBase = qgetenv("NUVRA_TEMP_BASE");
        m_hadBase = qEnvironmentVariableIsSet("NUVRA_TEMP_BASE");
        qputenv("NUVRA_TEMP_BASE", QFile::encodeName(basePath()));
    }
    void TearDown() override {
        if (m_hadBase)
            qputenv("NUVRA_TEMP_BASE", m_savedBase);
        else
            qunsetenv("NUVRA_TEMP_BASE");
    }

public:
    QString scratch() const { return m_dir.path(); }
    QString basePath() const { return m_dir.path() + QStringLiteral("/base"); }
    QString rootPath() const { return basePath() + QStringLiteral("/Nuvra"); }

    static void writeFile(const QString& path, QByteArrayView contents) {
        nuvra::testsupport::writeFile(path, contents);
    }
    static QByteArray readFile(const QString& path) { return nuvra::testsupport::readFile(path); }
    static bool exists(const QString& path) {
        struct stat status {};
        return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
    }
    static mode_t modeOf(const QString& path) {
        struct stat status {};
        return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_savedBase;
    bool m_hadBase = false;
};
