// Extraction into a folder: everything refused before the first item is made, then written below
// the destination through open folder descriptors.

#include "FileService/Extraction/ArchiveExtractor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <cerrno>

#include "Core/CancellationToken.h"
#include "Core/SystemError.h"
#include "FileService/Zip/ArchiveEntryReader.h"
#include "FileService/Extraction/ExtractionDestination.h"
#include "FileService/Extraction/ExtractionRun.h"
#include "FileService/ArchiveLimits.h"
#include "FileService/Files/ArchivePaths.h"
#include "FileService/ArchiveProgress.h"
#include "FileService/Files/FileHandle.h"
#include "FileService/Files/FilePermissions.h"
#include "FileService/Files/UniqueFd.h"
#include "FileService/Zip/ZIPArchiveIndexCacheStore.h"
#include "FileService/Zip/ZIPArchiveReaderError.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

constexpr qsizetype kExtractionBlockSize = 256 * 1024;

}  // namespace

void ArchiveExtractor::extractEntries(const QList<ZIPArchiveEntry>& entries, const QString& archivePath,
                                      const QString& destination, const ProgressCallback& progressCallback,
                                      const QStringList& sidecarNames) {
    // Everything that can be refused is refused before the destination is created or written.
    const ExtractionTargets targets = ExtractionTargets::plan(entries, destination, sidecarNames);
    const UniqueFd root = openDestinationRoot(destination);
    DestinationTree tree(root.get());
    ExtractionRun run(destination);

    ArchiveProgress progress;
    progress.report = progressCallback;
    progress.total = targets.totalBytes;
    if (progress.report) progress.report(0, progress.total);

    FileHandle archive = FileHandle::forReading(archivePath);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const ZIPArchiveEntry& entry = entries[i];
        QStringList components = targets.components[size_t(i)];
        if (entry.isDirectory) {
            tree.folder(components);
            continue;
        }
        const QByteArray name = QFile::encodeName(components.takeLast());
        const int parent = tree.folder(components);
        const QString path = destination + u'/' + targets.paths[i];
        // A half-written file is of no use to anyone and may hold plaintext: it never gets its name, and
        // goes securely on a failure.
        ExtractionRun::Partial partial = run.createPartial(parent);
        FileHandle output(partial.takeDescriptor());
        ArchiveEntryReader::writeEntryData(entry, archive, kExtractionBlockSize, kExtractionBlockSize, output, progress);
        // The device writes this file while the next ones are decoded; the sync at the end only waits.
        output.startWriteback();
        output.closeQuietly();
        partial.place(name, path);
    }

    // One sync of the destination's file system makes every written file durable at once; a flush per
    // file would cost a journal commit each, minutes for 25,000 files.
    if (::syncfs(tree.rootDescriptor()) != 0) throw SystemError::fromErrno(errno, QStringLiteral("syncfs"));

    if (progress.report) {
        progress.lastReported = progress.processed;
        progress.report(progress.processed, progress.total);
    }
}

QList<ZIPArchiveEntry> ArchiveExtractor::selectEntries(const ZIPArchiveIndex& index,
                                                       const std::optional<QStringList>& requestedPaths) {
    if (!requestedPaths || requestedPaths->isEmpty()) return index.entries;

    QList<ZIPArchiveEntry> selected;
    QSet<qsizetype> added;  // positions in the index
    struct Prefix {
        QString prefix;
        QString requestKey;
    };
    QList<Prefix> prefixes;
    QSet<QString> matched;
    for (const QString& requested : *requestedPaths) {
        const QString normalized = ArchivePaths::normalized(requested);
        const QString key = normalized.toLower();
        if (const ZIPArchiveEntry* entry = index.entry(normalized)) {
            const qsizetype position = qsizetype(entry - index.entries.constData());
            if (!added.contains(position)) {
                added.insert(position);
                selected.append(*entry);
            }
            matched.insert(key);
            if (entry->isDirectory) prefixes.append(Prefix{normalized + u'/', key});
        } else {
            prefixes.append(Prefix{normalized + u'/', key});
        }
    }
    if (!prefixes.isEmpty()) {
        for (qsizetype i = 0; i < index.entries.size(); ++i) {
            const ZIPArchiveEntry& entry = index.entries[i];
            for (const Prefix& prefix : prefixes) {
                if (!entry.path.startsWith(prefix.prefix)) continue;
                if (!added.contains(i)) {
                    added.insert(i);
                    selected.append(entry);
                }
                matched.insert(prefix.requestKey);
                break;
            }
        }
    }
    for (const QString& requested : *requestedPaths) {
        if (!matched.contains(ArchivePaths::normalized(requested).toLower())) {
            throw ZIPArchiveReaderError(ZIPArchiveReaderError::missingEntry);
        }
    }
    return selected;
}

void ArchiveExtractor::extractItem(const QStringList& paths, const QString& archivePath, const QString& destination) {
    for (const QString& path : paths) ArchivePaths::normalized(path);
    if (paths.isEmpty()) return;
    const ZIPArchiveIndex index = ZIPArchiveIndexCacheStore::shared().index(archivePath);
    extractEntries(selectEntries(index, paths), archivePath, destination, {}, {});
}

}  // namespace nuvra
