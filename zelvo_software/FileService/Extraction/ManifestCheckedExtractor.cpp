// One pass that extracts and verifies a decrypted vault ZIP: everything matched and refused first,
// then independent entries written in parallel on the compute pool.

#include "FileService/Extraction/ManifestCheckedExtractor.h"

#include <unistd.h>

#include <QFile>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>
#include <mutex>
#include <vector>

#include "Core/CancellationToken.h"
#include "Core/ComputePool.h"
#include "Core/FailedItem.h"
#include "Core/SystemError.h"
#include "FileService/ArchiveLimits.h"
#include "FileService/ArchiveProgress.h"
#include "FileService/Extraction/ExtractionDestination.h"
#include "FileService/Extraction/ExtractionRun.h"
#include "FileService/Files/ArchivePaths.h"
#include "FileService/Files/DestinationFolder.h"
#include "FileService/Files/FileHandle.h"
#include "FileService/Planning/ArchiveInput.h"
#include "FileService/Planning/ListedManifest.h"
#include "FileService/Planning/Sha256Hasher.h"
#include "FileService/Temporary/AbandonedFiles.h"
#include "FileService/Zip/ZIPArchiveIndexCacheStore.h"
#include "FileService/Zip/ZipEntryDataReader.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

constexpr qsizetype kCheckedExtractionBlockSize = 256 * 1024;
// A job takes one large file, or a run of small ones up to these bounds: enough work to outweigh the
// hand-over, small enough that the cores stay busy to the end.
constexpr quint64 kBatchBytes = 4 * 1024 * 1024;
constexpr qsizetype kBatchEntries = 64;

// Content that disagrees with the manifest, named by its path: what decrypted is damaged, the password
// was right.
[[noreturn]] void fail(ArchiveError::Code code, const QString& path) { throwAboutItem(ArchiveError(code), path); }

// Streams one entry through its checks (a lying size, a bad CRC, more data than declared), naming the
// entry when they refuse it.
template <typename Consume>
void streamEntry(const ZIPArchiveEntry& entry, const QString& path, ArchiveInput& archive, Consume&& consume) {
    try {
        ZipEntryDataReader::stream(entry, archive, kCheckedExtractionBlockSize, kCheckedExtractionBlockSize,
                                   std::forward<Consume>(consume));
    } catch (const ArchiveError& error) {
        throwAboutItem(error, path);
    }
}

// The archive's entries as the manifest accounts for them.
struct MatchedArchive {
    QList<ZIPArchiveEntry> files;                     // the user's entries to write, folders included
    std::vector<const ArchiveEntryManifest*> listed;  // each one's manifest entry
    QList<ZIPArchiveEntry> documents;                 // metadata, manifest and notes: checked, not written
    VerifiedArchiveFigures figures;
    quint64 totalBytes = 0;
};

// Every rule of the verification that needs no entry's data, settled before a byte is read.
MatchedArchive matchManifest(const ZIPArchiveIndex& index, const ArchiveManifest& manifest,
                             const QString& metadataFileName, const QString& manifestFileName,
                             const std::optional<QString>& notesFileName) {
    ListedManifest listed = ListedManifest::read(manifest, metadataFileName, manifestFileName, notesFileName);
    const QString& metadataName = listed.metadataName;
    const QString& manifestName = listed.manifestName;
    QHash<QString, const ArchiveEntryManifest*>& expected = listed.expected;
    MatchedArchive matched;
    matched.figures = listed.figures;

    QSet<QString> pendingDocuments{metadataName, manifestName};
    ArchiveLimitBudget archiveBudget(ArchiveError::extractionLimitExceeded);
    for (const ZIPArchiveEntry& entry : index.entries) {
        const QString path = ArchivePaths::normalized(entry.path);
        if (ArchivePaths::isIgnored(path)) continue;
        if (listed.isSidecar(path)) {
            if (entry.isDirectory) fail(ArchiveError::invalidArchiveState, path);
            if (!pendingDocuments.remove(path) && path != listed.notesName)
                fail(ArchiveError::invalidArchiveState, path);
            archiveBudget.addSidecar(entry.uncompressedSize);
            matched.documents.append(entry);
            continue;
        }
        const auto found = expected.find(path);
        if (found == expected.end()) fail(ArchiveError::invalidArchiveState, path);  // unlisted or repeated
        const ArchiveEntryManifest& listed = **found;
        expected.erase(found);
        if (listed.isDirectory != entry.isDirectory) fail(ArchiveError::invalidArchiveState, path);
        if (!entry.isDirectory) {
            archiveBudget.addFile(entry.uncompressedSize);
            if (quint64(listed.size) != entry.uncompressedSize) fail(ArchiveError::invalidArchiveState, path);
        }
        matched.files.append(entry);
        matched.listed.push_back(&listed);
    }
    if (!pendingDocuments.isEmpty()) fail(ArchiveError::invalidArchiveState, *pendingDocuments.cbegin());
    if (!expected.isEmpty()) {
        QStringList missing = expected.keys();
        std::sort(missing.begin(), missing.end());
        fail(ArchiveError::invalidArchiveState, missing.first());
    }
    matched.totalBytes = archiveBudget.totalBytes();
    return matched;
}

// What the jobs of one extraction share. The jobs run on the pool; the caller waits for every one of
// them before this goes away.
struct SharedRun {
    const ManifestCheckedExtractor::InputOpener& openInput;
    const QString& destination;
    const MatchedArchive& matched;
    const ExtractionTargets& targets;
    int root;
    ExtractionRun* files = nullptr;
    CancellationToken token;
    std::atomic<bool> stopping{false};
    std::atomic<quint64> processed{0};
    std::atomic<qint64> inflateNanoseconds{0};
    std::atomic<qint64> hashingNanoseconds{0};
    std::atomic<qint64> writingNanoseconds{0};
    std::mutex mutex{};
    QStringList written{};  // absolute paths of the files placed, for the clean-up
    std::exception_ptr firstFailure{};

    void failWith(std::exception_ptr failure) {
        std::lock_guard lock(mutex);
        if (!firstFailure && !stopping.load()) firstFailure = failure;
        stopping.store(true);
    }
};

// One job: the given files (or documents) inflated, CRC-checked and, for files, hashed and written.
void runJob(SharedRun& run, const std::vector<qsizetype>& files, bool documents) {
    const CancellationScope scope(run.token);
    try {
        const std::unique_ptr<ArchiveInput> input = run.openInput();
        ArchiveInput& archive = *input;
        const auto checkStop = [&] {
            if (run.stopping.load(std::memory_order_relaxed)) throw TaskCancelled{};
        };
        if (documents) {
            for (const ZIPArchiveEntry& entry : run.matched.documents) {
                checkStop();
                streamEntry(entry, entry.path, archive, [&](QByteArrayView block) {
                    checkStop();
                    run.processed.fetch_add(quint64(block.size()), std::memory_order_relaxed);
                });
            }
            return;
        }
        DestinationTree tree(run.root);
        Sha256Hasher hasher;
        for (const qsizetype i : files) {
            checkStop();
            const ZIPArchiveEntry& entry = run.matched.files[i];
            QStringList components = run.targets.components[size_t(i)];
            const QByteArray name = QFile::encodeName(components.takeLast());
            const int parent = tree.folder(components);
            const QString path = run.destination + u'/' + run.targets.paths[i];
            // Written under a partial name; only a complete file whose hash matches gets its own.
            ExtractionRun::Partial partial = run.files->createPartial(parent);
            FileHandle output(partial.takeDescriptor());
            using Clock = std::chrono::steady_clock;
            const auto started = Clock::now();
            Clock::duration hashing{}, writing{};
            streamEntry(entry, run.targets.paths[i], archive, [&](QByteArrayView block) {
                checkStop();
                const auto t0 = Clock::now();
                hasher.update(block);
                const auto t1 = Clock::now();
                output.write(block);
                writing += Clock::now() - t1;
                hashing += t1 - t0;
                run.processed.fetch_add(quint64(block.size()), std::memory_order_relaxed);
            });
            // The device writes this file while the next ones are decoded; the sync at the end only waits.
            output.startWriteback();
            output.closeQuietly();
            const auto nanoseconds = [](Clock::duration d) {
                return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
            };
            run.inflateNanoseconds.fetch_add(nanoseconds(Clock::now() - started - hashing - writing),
                                             std::memory_order_relaxed);
            run.hashingNanoseconds.fetch_add(nanoseconds(hashing), std::memory_order_relaxed);
            run.writingNanoseconds.fetch_add(nanoseconds(writing), std::memory_order_relaxed);
            if (hasher.finalizeHex() != run.matched.listed[size_t(i)]->hash)
                fail(ArchiveError::invalidArchiveState, run.targets.paths[i]);
            partial.place(name, path);
            std::lock_guard lock(run.mutex);
            run.written.append(path);
        }
    } catch (...) {
        run.failWith(std::current_exception());
    }
}

// Large files alone and largest first, so the longest inflations start early; small ones in runs of
// neighbours, which share their folders.
std::vector<std::vector<qsizetype>> plannedJobs(const QList<ZIPArchiveEntry>& files) {
    std::vector<std::vector<qsizetype>> jobs;
    std::vector<qsizetype> large;
    std::vector<qsizetype> batch;
    quint64 batchBytes = 0;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const ZIPArchiveEntry& entry = files[i];
        if (entry.isDirectory) continue;
        if (entry.uncompressedSize >= kBatchBytes) {
            large.push_back(i);
            continue;
        }
        batch.push_back(i);
        batchBytes += entry.uncompressedSize;
        if (batchBytes >= kBatchBytes || qsizetype(batch.size()) >= kBatchEntries) {
            jobs.push_back(std::move(batch));
            batch.clear();
            batchBytes = 0;
        }
    }
    if (!batch.empty()) jobs.push_back(std::move(batch));
    std::stable_sort(large.begin(), large.end(),
                     [&](qsizetype a, qsizetype b) { return files[a].uncompressedSize > files[b].uncompressedSize; });
    std::vector<std::vector<qsizetype>> ordered;
    ordered.reserve(large.size() + jobs.size());
    for (const qsizetype i : large) ordered.push_back({i});
    for (auto& job : jobs) ordered.push_back(std::move(job));
    return ordered;
}

// Makes every folder the files need, in index order, noting the ones made here (parents first).
void makeFolders(int root, const MatchedArchive& matched, const ExtractionTargets& targets, const QString& destination,
                 QStringList& createdFolders) {
    QSet<QString> made;
    for (qsizetype i = 0; i < matched.files.size(); ++i) {
        throwIfCancelled();
        const QStringList& components = targets.components[size_t(i)];
        const qsizetype depth = matched.files[i].isDirectory ? components.size() : components.size() - 1;
        if (depth == 0 || made.contains(components.mid(0, depth).join(u'/'))) continue;
        UniqueFd current;
        int parent = root;
        QString prefix;
        for (qsizetype c = 0; c < depth; ++c) {
            prefix += (c ? QStringLiteral("/") : QString()) + components[c];
            bool created = false;
            current = openFolderAt(parent, QFile::encodeName(components[c]), &created);
            parent = current.get();
            if (created) createdFolders.append(destination + u'/' + prefix);
            made.insert(prefix);
        }
    }
}

// Takes away what a failed run made, as decrypted data goes: every file's name first, then its folders, deepest
// first.
void removeWritten(const QString& destination, bool madeDestination, const QStringList& written,
                   const QStringList& createdFolders) {
    AbandonedFiles decrypted;
    if (madeDestination) {
        decrypted.take(destination);
        return;
    }
    for (const QString& file : written) decrypted.take(file);
    for (auto it = createdFolders.crbegin(); it != createdFolders.crend(); ++it) decrypted.take(*it);
}

VerifiedArchiveFigures extractIndexed(const ZIPArchiveIndex& index,
                                      const ManifestCheckedExtractor::InputOpener& openInput,
                                      const ArchiveManifest& manifest, const QString& destination,
                                      const QString& metadataFileName, const QString& manifestFileName,
                                      const std::optional<QString>& notesFileName,
                                      const ManifestCheckedExtractor::ProgressCallback& progress,
                                      ExtractionTimings* timings) {
    // Everything that can be refused is refused before the destination is touched.
    const MatchedArchive matched = matchManifest(index, manifest, metadataFileName, manifestFileName, notesFileName);
    const ExtractionTargets targets = ExtractionTargets::plan(matched.files, destination, {});
    const std::vector<std::vector<qsizetype>> jobs = plannedJobs(matched.files);
    if (progress) progress(0, matched.totalBytes);

    // Only a destination made here goes whole on a failure: what was there before is the user's.
    bool madeDestination = false;
    QStringList createdFolders;
    SharedRun run{openInput, destination, matched, targets, -1, nullptr, CancellationToken::current()};
    try {
        const UniqueFd root = openDestinationRoot(destination, &madeDestination);
        run.root = root.get();
        ExtractionRun files(destination);
        run.files = &files;
        makeFolders(root.get(), matched, targets, destination, createdFolders);

        // The pool's bounded queue holds the submitting back; every job is waited for before `run` goes.
        std::vector<std::future<void>> pending;
        pending.reserve(jobs.size() + 1);
        quint64 lastReported = 0;
        const auto reportProgress = [&] {
            const quint64 done = run.processed.load();
            if (progress && done >= lastReported + kArchiveProgressStep) {
                lastReported = done;
                progress(done, matched.totalBytes);
            }
        };
        const auto waitAll = [&] {
            for (std::future<void>& job : pending) {
                while (job.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
                    if (run.token.isCancelled()) run.stopping.store(true);
                    reportProgress();
                }
            }
        };
        try {
            ComputePool& pool = ComputePool::shared();
            pending.push_back(pool.submit([&run] { runJob(run, {}, true); }));
            for (const std::vector<qsizetype>& job : jobs) {
                if (run.stopping.load() || run.token.isCancelled()) break;
                pending.push_back(pool.submit([&run, &job] { runJob(run, job, false); }));
                reportProgress();
            }
        } catch (...) {
            run.failWith(std::current_exception());
        }
        waitAll();
        if (run.firstFailure) std::rethrow_exception(run.firstFailure);
        run.token.throwIfCancelled();

        // One sync of the destination's file system makes every written file durable at once.
        const auto syncStarted = std::chrono::steady_clock::now();
        if (::syncfs(root.get()) != 0) throw SystemError::fromErrno(errno, QStringLiteral("syncfs"));
        if (timings) {
            timings->syncSeconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - syncStarted).count();
            timings->inflateSeconds += double(run.inflateNanoseconds.load()) / 1e9;
            timings->hashingSeconds += double(run.hashingNanoseconds.load()) / 1e9;
            timings->writingSeconds += double(run.writingNanoseconds.load()) / 1e9;
        }
    } catch (...) {
        removeWritten(destination, madeDestination, run.written, createdFolders);
        DestinationFolder::rethrowNamingFullDisk(destination);
    }
    if (progress) progress(run.processed.load(), matched.totalBytes);
    return matched.figures;
}

}  // namespace

VerifiedArchiveFigures ManifestCheckedExtractor::extract(const QString& archivePath, const ArchiveManifest& manifest,
                                                         const QString& destination, const QString& metadataFileName,
                                                         const QString& manifestFileName,
                                                         const std::optional<QString>& notesFileName,
                                                         const ProgressCallback& progress, ExtractionTimings* timings) {
    throwIfCancelled();
    const ZIPArchiveIndex index = ZIPArchiveIndexCacheStore::shared().index(archivePath);
    return extractIndexed(
        index, [&archivePath] { return openArchiveInput(archivePath); }, manifest, destination, metadataFileName,
        manifestFileName, notesFileName, progress, timings);
}

VerifiedArchiveFigures ManifestCheckedExtractor::extract(const InputOpener& openInput, const ArchiveManifest& manifest,
                                                         const QString& destination, const QString& metadataFileName,
                                                         const QString& manifestFileName,
                                                         const std::optional<QString>& notesFileName,
                                                         const ProgressCallback& progress, ExtractionTimings* timings) {
    throwIfCancelled();
    const ZIPArchiveIndex index = ZIPArchiveIndex::load(*openInput());
    return extractIndexed(index, openInput, manifest, destination, metadataFileName, manifestFileName, notesFileName,
                          progress, timings);
}

}  // namespace nuvra
