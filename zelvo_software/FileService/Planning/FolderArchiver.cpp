// The folder ZIP (an office document rebuilt from its work folder) and the folder merge.

#include "FileService/Planning/FolderArchiver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cerrno>
#include <cstdio>

#include "Core/Localization.h"
#include "Core/SystemError.h"
#include "FileService/ArchiveLimits.h"
#include "FileService/Planning/ArchivePlanner.h"
#include "FileService/Files/DirectoryListing.h"
#include "FileService/Files/FileHandle.h"
#include "FileService/Zip/FileZipEntryProvider.h"
#include "FileService/Files/ItemStatus.h"
#include "FileService/Temporary/SecureRemover.h"
#include "FileService/Zip/StreamingZIPWriter.h"
#include "FileService/Zip/ZipFileSink.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

// 4 MiB: the most one in-kernel copy call asks for, the buffer size of the plain copy, and the
// chunk size handed to the ZIP writer.
constexpr qsizetype kChunkSize = 4 * 1024 * 1024;

// A sibling of `target` to build into before it takes the target's place.
QString partialPathBeside(const QString& target) {
    // Staying in the target's folder lets a rename do the move, which cannot cross file systems.
    // The random part keeps two builds of one target apart: "/a/b.docx" gives "/a/.b.docx.", then
    // a UUID, then ".partial".
    const QFileInfo info(target);
    return info.path() + QStringLiteral("/.") + info.fileName() + u'.' +
           QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".partial");
}

// Moves the finished `partial` onto `target` in one step. Whatever stood there is swapped out first
// and handed to `disposeOld`, so the target is never missing or half written.
template <typename Dispose>
void replaceAtomically(const QString& partial, const QString& target, Dispose disposeOld) {
    const QByteArray from = QFile::encodeName(partial);
    const QByteArray to = QFile::encodeName(target);
    // NOREPLACE settles the common case of a free name in one call; EEXIST means that something
    // stands there and has to be swapped out.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return;
    if (errno != EEXIST) throw SystemError::fromErrno(errno, QStringLiteral("rename"));
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0) {
        disposeOld(partial);  // now holds the previous item
        return;
    }
    if (errno != EINVAL && errno != ENOSYS) throw SystemError::fromErrno(errno, QStringLiteral("rename"));
    // A file system without exchange: remove the old item, then move the new one in.
    disposeOld(target);
    if (::rename(from.constData(), to.constData()) != 0) throw SystemError::fromErrno(errno, QStringLiteral("rename"));
}

void copyFileContents(const QString& source, int output) {
    FileHandle input = FileHandle::forReading(source);
    for (;;) {
        // Null offsets make the call use and advance both descriptors' own positions, so each pass
        // continues where the last one ended. The plain copy below relies on this too: if 8 MiB
        // went through before the kernel refused, it goes on from there and does not start over.
        const ssize_t n = ::copy_file_range(input.descriptor(), nullptr, output, nullptr, size_t(kChunkSize), 0);
        if (n == 0) return;
        if (n > 0) continue;
        if (errno == EINTR) continue;
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
            throw SystemError::fromErrno(errno, QStringLiteral("copy"));
        }
        // No in-kernel copy between these file systems: plain reads and writes from here on.
        QByteArray buffer(kChunkSize, Qt::Uninitialized);
        for (qsizetype got; (got = input.read(buffer.data(), buffer.size())) > 0;) {
            FileHandle::writeAll(output, QByteArrayView(buffer.constData(), got));
        }
        return;
    }
}

}  // namespace

// Plans each child of the folder by itself, with the child's name as its archive path, so entries
// are relative to the folder: "work/word/a.xml" becomes "word/a.xml" when "work" is packed. An
// empty folder is an error, not an empty ZIP.
FolderZipEntries FolderArchiver::zipEntries(const QString& folder, CompressionLevel compressionLevel) const {
    // Hidden items are part of the document (an office file's "_rels/.rels"), so they are packed too.
    QStringList children = DirectoryListing::children(folder, true);
    DirectoryListing::sortLocalizedCaseInsensitive(children);
    if (children.isEmpty()) {
        throw SystemError(QStringLiteral("FileService.Zip"), 1001,
                          localized("Sıkıştırılacak içerik bulunamadı. Geçici klasör boş."));
    }
    FolderZipEntries result;
    SidecarLookupCache cache;
    // Left at the defaults: nothing is scrubbed or skipped as a sidecar, so the document's files
    // go in as they are, and collect() makes no temporary copies.
    ArchivePlanner::CollectOptions options;
    qint64 fileCount = 0;
    qint64 totalSize = 0;
    for (const QString& child : children) {
        const PreparedArchivePlan plan =
            m_planner.collect(folder + u'/' + child, child, options, cache, result.temporaryArtifacts);
        fileCount += plan.fileCount;
        totalSize += plan.totalSize;
        // collect() checks only the subtree it walks; two children that each pass alone can exceed
        // the limits together, so the running sums are checked here.
        if (fileCount > ArchiveLimits::maximumFileCount || totalSize > ArchiveLimits::maximumTotalSize) {
            throw ArchiveError(ArchiveError::archiveCreationLimitExceeded);
        }
        for (const PlannedArchiveSource& source : plan.sources) {
            // Stays null for a folder, which has no content to read. A file's provider also gets
            // the identity taken at planning.
            std::shared_ptr<const ZipEntryProvider> provider;
            if (!source.isDirectory) {
                provider = std::make_shared<FileZipEntryProvider>(source.sourceURL, quint64(source.size),
                                                                  source.createdAt.toDateTime(),
                                                                  source.modifiedAt.toDateTime(), source.identity);
            }
            result.entries.append(
                StreamingZipEntry{source.archivePath, source.isDirectory, compressionLevel, std::move(provider)});
        }
    }
    return result;
}

void FolderArchiver::zipDirectory(const QString& folder, const QString& outputPath,
                                  CompressionLevel compressionLevel) const {
    // Listed before the partial file exists, so that an output placed inside the folder does not
    // pack its own unfinished ZIP.
    const FolderZipEntries planned = zipEntries(folder, compressionLevel);
    const auto removeArtifacts = [&] {
        for (const QString& artifact : planned.temporaryArtifacts) SecureRemover::removeItem(artifact);
    };

    // The ZIP is built beside the output and moved over it only when complete, so a failure leaves
    // the previous output as it was.
    const QString partial = partialPathBeside(outputPath);
    // O_EXCL refuses a name already taken, and 0600 keeps the file to its owner. The finished
    // output has this mode as well, since this very file is moved into place.
    const int descriptor =
        ::open(QFile::encodeName(partial).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        removeArtifacts();
        throw ArchiveError(ArchiveError::failedSerialization);
    }
    FileHandle output(descriptor);
    try {
        ZipFileSink sink(output);
        StreamingZIPWriter writer([&sink](QByteArrayView piece) { sink.append(piece); }, kChunkSize);
        writer.write(planned.entries);
        sink.flush();
        // The data must be on disk before the rename, or a crash could leave the output's name on
        // an incomplete file. It needs the descriptor, so it comes after the flush and before the
        // close.
        if (::fsync(descriptor) != 0) throw SystemError::fromErrno(errno, QStringLiteral("fsync"));
        output.closeQuietly();
        replaceAtomically(partial, outputPath, [](const QString& old) { SecureRemover::removeItem(old); });
    } catch (...) {
        // Also reached when the move fails after the close above, so closeQuietly() must bear a
        // second call.
        output.closeQuietly();
        SecureRemover::removeItem(partial);
        removeArtifacts();
        throw;
    }
    removeArtifacts();
}

// Merges the source's listed children into the destination: files of the same name are replaced,
// and other items there stay. The destination must already exist for its files to be created. A
// failure stops the merge without undoing the items already copied.
void FolderArchiver::copyDirectoryContents(const QString& source, const QString& destination) {
    for (const QString& child : DirectoryListing::visibleChildren(source)) {
        const QString from = source + u'/' + child;
        const QString target = destination + u'/' + child;
        const ItemStatus status = ItemStatus::of(from);
        if (status.isDirectory()) {
            // A link standing where the folder goes is replaced, never followed out of the destination.
            const QByteArray encodedTarget = QFile::encodeName(target);
            struct stat existing {};
            // lstat looks at the link itself; stat would report a link to a folder as a folder,
            // and the recursion would then write into whatever it points to. A link is unlinked to
            // make room for a real folder, while a file or other item in the way fails with
            // EEXIST.
            if (::lstat(encodedTarget.constData(), &existing) == 0 && !S_ISDIR(existing.st_mode)) {
                if (!S_ISLNK(existing.st_mode)) {
                    throw SystemError::fromErrno(EEXIST, QStringLiteral("mkdir"));
                }
                if (::unlink(encodedTarget.constData()) != 0) {
                    throw SystemError::fromErrno(errno, QStringLiteral("unlink"));
                }
            }
            // Succeeds for a folder that already exists, which is what makes this a merge. It
            // returns only a bool, so EACCES stands in when errno is 0.
            if (!QDir().mkpath(target)) throw SystemError::fromErrno(errno ? errno : EACCES, QStringLiteral("mkdir"));
            copyDirectoryContents(from, target);
            continue;
        }
        if (!status.isRegularFile()) throw ArchiveError(ArchiveError::invalidArchiveEntry);

        const QString partial = partialPathBeside(target);
        // Only the content is copied: the new file gets mode 0600, not the source's permissions or
        // dates.
        const int descriptor =
            ::open(QFile::encodeName(partial).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor < 0) throw SystemError::fromErrno(errno, QStringLiteral("open"));
        FileHandle output(descriptor);
        try {
            copyFileContents(from, descriptor);
            output.closeQuietly();
            replaceAtomically(partial, target, [](const QString& old) {
                // A file may take the place of a folder, so the old item can be either. isDir()
                // follows links, hence the second test: a link to a folder is removed as a link,
                // and the folder behind it keeps its content.
                if (QFileInfo(old).isDir() && !QFileInfo(old).isSymLink()) {
                    QDir(old).removeRecursively();
                } else {
                    QFile::remove(old);
                }
            });
        } catch (...) {
            output.closeQuietly();
            QFile::remove(partial);
            throw;
        }
    }
}

}  // namespace nuvra
