#pragma once

#include <sys/mount.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// An empty folder on a file system other than the one that holds `near`: a tmpfs mounted for the
// test (needs root), else a folder under /dev/shm when that is another file system. Invalid when this
// machine offers neither; tests then skip.
class OtherFileSystemFolder {
public:
    explicit OtherFileSystemFolder(const QString& near) {
        struct stat here {};
        if (::stat(QFile::encodeName(near).constData(), &here) != 0) return;
        const QString mountPoint = near + QStringLiteral("/other-fs");
        if (QDir().mkpath(mountPoint) && ::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs",
                                                 MS_NOSUID | MS_NODEV, "size=1g,mode=0700") == 0) {
            m_mountPoint = mountPoint;
            m_path = mountPoint;
            return;
        }
        QDir().rmdir(mountPoint);
        auto shm = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/nuvra-test-XXXXXX"));
        struct stat there {};
        if (shm->isValid() && ::stat(QFile::encodeName(shm->path()).constData(), &there) == 0 &&
            there.st_dev != here.st_dev) {
            m_path = shm->path();
            m_shm = std::move(shm);
        }
    }
    ~OtherFileSystemFolder() {
        if (!m_mountPoint.isEmpty()) ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
    }
    OtherFileSystemFolder(const OtherFileSystemFolder&) = delete;
    OtherFileSystemFolder& operator=(const OtherFileSystemFolder&) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    const QString& path() const { return m_path; }
    QString filePath(const QString& name) const { return m_path + u'/' + name; }
    QStringList entries() const {
        return QDir(m_path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

private:
    QString m_path, m_mountPoint;
    std::unique_ptr<QTemporaryDir> m_shm;
};
