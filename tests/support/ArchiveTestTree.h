/*
 * Tests build files, sparse files, folders, links, pipes and ZIPs by relative path below one
 * temporary directory, and each builder returns the full path, ready to pass to the call under
 * test. The directory is deleted with the tree object, so those paths hold only while it lives.
 * writeArchiveFile streams a prepared plan through a sink into a file and hands back the catalog
 * for comparison. The checks inside the helpers are non-fatal, so a failed one marks the test as
 * failed but the helper still returns.
 */
#pragma once

// A staged tree in a fresh temporary folder, and the round trip helpers of the planning, vault ZIP,
// extraction and verification tests.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "FileService/Files/FileHandle.h"
#include "FileService/FileService.h"
#include "FileService/Planning/VaultSidecarNames.h"
#include "FileService/Zip/ZipFileSink.h"
#include "support/QtPrinters.h"
#include "support/ZipTestSupport.h"

namespace nuvra::archivetest {

inline QString metadataName() { return QString::fromLatin1(VaultSidecarNames::metadataFileName); }
inline QString manifestName() { return QString::fromLatin1(VaultSidecarNames::manifestFileName); }
inline QString notesName() { return QString::fromLatin1(VaultSidecarNames::notesFileName); }

class ArchiveTestTree {
public:
    ArchiveTestTree() { EXPECT_TRUE(m_dir.isValid()); }

    // Only composes the name, creating nothing: path("a/b") is the temporary directory plus
    // "/a/b", and an empty argument gives the directory itself without a trailing slash.
    QString path(const QString& relative = {}) const {
        return relative.isEmpty() ? m_dir.path() : m_dir.path() + u'/' + relative;
    }

    QString file(const QString& relative, const QByteArray& content = {}) const {
        const QString full = path(relative);
        // Missing parents are created first, so file("a/b/c.txt") needs no earlier folder("a/b").
        QDir().mkpath(QFileInfo(full).path());
        QFile f(full);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << full.toStdString();
        EXPECT_EQ(f.write(content), content.size());
        return full;
    }

    QString sparseFile(const QString& relative, qint64 size) const {
        const QString full = file(relative);
        // Growing the empty file with truncate writes no data: the added range reads back as zeros
        // and takes almost no space where the file system supports holes, so very large sizes stay
        // cheap.
        EXPECT_EQ(::truncate(QFile::encodeName(full).constData(), size), 0);
        return full;
    }

    QString folder(const QString& relative) const {
        const QString full = path(relative);
        EXPECT_TRUE(QDir().mkpath(full));
        return full;
    }

    QString symlink(const QString& relative, const QString& target) const {
        const QString full = path(relative);
        QDir().mkpath(QFileInfo(full).path());
        // The target is stored exactly as given, so it may be relative, dangling or outside the
        // tree.
        EXPECT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(full).constData()), 0);
        return full;
    }

    // A ZIP of exactly these entries, in order, under a name of its own in the tree.
    QString zip(const QList<ziptest::ZipItem>& items, CompressionLevel level = CompressionLevel::normal) {
        // The counter yields archive-0.zip, archive-1.zip and so on, so a second ZIP does not
        // overwrite the first.
        const QString full = path(QStringLiteral("archive-%1.zip").arg(m_zips++));
        ziptest::writeZipItems(full, items, level);
        return full;
    }

    // Unlike file() and symlink(), this does not create parents, so a nested pipe needs folder()
    // first.
    QString fifo(const QString& relative) const {
        const QString full = path(relative);
        EXPECT_EQ(::mkfifo(QFile::encodeName(full).constData(), 0600), 0);
        return full;
    }

private:
    QTemporaryDir m_dir;
    int m_zips = 0;
};

inline QByteArray readAll(const QString& path) { return ziptest::readFile(path); }

// The vault ZIP of a plan, written to a file as the vault writer's consumer would see it.
inline ArchivePreviewCatalog writeArchiveFile(const PreparedArchivePlan& plan, const QString& zipPath,
                                              bool withNotesName = true) {
    const int fd = ::open(QFile::encodeName(zipPath).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0);
    FileHandle output(fd);
    ZipFileSink sink(output);
    const ArchivePreviewCatalog catalog = FileService::writeArchive(
        plan, metadataName(), manifestName(), withNotesName ? std::optional<QString>(notesName()) : std::nullopt,
        4 * 1024 * 1024, [&](QByteArrayView piece) { sink.append(piece); });
    // Flushed only after writeArchive has delivered its last piece, and before the sink and its
    // handle go out of scope.
    sink.flush();
    return catalog;
}

using ProcessResult = ziptest::ToolResult;

inline ProcessResult run(const QString& program, const QStringList& arguments) {
    return ziptest::runTool(program, arguments, {}, 600000);
}

}  // namespace nuvra::archivetest
