#include "FileService/Temporary/AbandonedFiles.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>

#include "Core/SystemError.h"
#include "FileService/Files/FolderNames.h"
#include "FileService/Files/ItemLocation.h"

namespace nuvra {

namespace {

thread_local AbandonedFiles* t_gathering = nullptr;

}  // namespace

AbandonedFiles::Gathering::Gathering(AbandonedFiles& files) noexcept : m_previous(std::exchange(t_gathering, &files)) {}

AbandonedFiles::Gathering::~Gathering() { t_gathering = m_previous; }

AbandonedFiles* AbandonedFiles::gathering() noexcept { return t_gathering; }

AbandonedFiles::Clock::time_point AbandonedFiles::until() {
    if (!m_until) m_until = SecureRemover::abandonedOverwriteDeadline();
    return *m_until;
}

void AbandonedFiles::account(const SecureRemovalResult& one) noexcept {
    m_result.removed = m_result.removed && one.removed;
    m_result.failed = m_result.failed || one.failed;
    m_result.bytes += one.bytes;
}

SecureRemovalResult AbandonedFiles::discardAt(int folderFd, const QByteArray& name) noexcept {
    if (AbandonedFiles* const gathered = gathering()) {
        gathered->takeAt(folderFd, name);
        return SecureRemovalResult{true, false, 0};
    }
    AbandonedFiles alone;
    alone.takeAt(folderFd, name);
    return alone.finish();
}

SecureRemovalResult AbandonedFiles::discard(const QString& path) noexcept {
    if (AbandonedFiles* const gathered = gathering()) {
        gathered->take(path);
        return SecureRemovalResult{true, false, 0};
    }
    AbandonedFiles alone;
    alone.take(path);
    return alone.finish();
}

void AbandonedFiles::takeAt(int folderFd, const QByteArray& name) noexcept {
    try {
        until();
        const FileStatus status = SecureRemover::statusAt(folderFd, name.constData());
        if (status.type == FileStatus::Type::regularFile && status.linkCount < 2 &&
            takeFileAt(folderFd, name.constData(), status))
            return;
        if (status.type == FileStatus::Type::directory) {
            UniqueFd folder(::fcntl(folderFd, F_DUPFD_CLOEXEC, 0));
            if (!folder) throw SystemError::fromErrno(errno, QStringLiteral("dup"));
            takeFilesBelow(folderFd, name.constData(), status, 0);
            m_trees.push_back(Tree{std::move(folder), name});
            return;
        }
    } catch (const SystemError& error) {
        if (error.code() == ENOENT || error.code() == ENOTDIR) return;  // already gone
    } catch (...) {
    }
    // A link, a special file, a file with another link, or one that changed under us: as a removal takes it.
    account(m_remover.discardAt(folderFd, name, until()));
}

void AbandonedFiles::takeFilesBelow(int parentFd, const char* name, const FileStatus& status, int depth) noexcept {
    try {
        struct stat parent {};
        if (depth >= SecureRemover::kMaxDepth || ::fstat(parentFd, &parent) != 0 ||
            quint64(parent.st_dev) != status.device)
            return;  // the removal at finish() leaves it as it leaves any mount point or too deep a tree
        const UniqueFd folder(::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat opened {};
        if (!folder || ::fstat(folder.get(), &opened) != 0 || !FileStatus::from(opened).isSameFile(status)) return;
        const std::optional<std::vector<QByteArray>> names = listFolderNames(folder.get());
        if (!names) return;
        for (const QByteArray& child : *names) {
            try {
                const FileStatus found = SecureRemover::statusAt(folder.get(), child.constData());
                if (found.type == FileStatus::Type::directory) {
                    takeFilesBelow(folder.get(), child.constData(), found, depth + 1);
                } else if (found.type == FileStatus::Type::regularFile && found.linkCount < 2 &&
                           !takeFileAt(folder.get(), child.constData(), found)) {
                    SecureRemover::unlinkIfUnchangedAt(folder.get(), child.constData(), found);
                    account(SecureRemovalResult{true, false, found.size});
                }
            } catch (...) {
                // Left where it is: the removal of the tree at finish() takes it as it takes anything else.
            }
        }
    } catch (...) {
    }
}

bool AbandonedFiles::takeFileAt(int folderFd, const char* name, const FileStatus& status) {
    if (!roomForAnother()) return false;
    if (!std::exchange(m_finisherTried, true)) m_finisher = OverwriteFinisher::start();
    FileStatus opened;
    File file{SecureRemover::openToOverwrite(folderFd, name, status, opened), opened.size, 0, std::nullopt};
    if (m_finisher) file.handed = m_finisher->hold(file.fd.get());
    try {
        SecureRemover::unlinkIfUnchangedAt(folderFd, name, opened);
    } catch (...) {
        if (file.handed) m_finisher->leave(*file.handed);
        throw;
    }
    m_files.push_back(std::move(file));
    account(SecureRemovalResult{true, false, opened.size});
    return true;
}

void AbandonedFiles::take(const QString& path) noexcept {
    try {
        const ItemLocation location = ItemLocation::open(path);
        takeAt(location.folder.get(), location.name);
    } catch (const SystemError& error) {
        if (error.code() != ENOENT && error.code() != ENOTDIR) account(SecureRemovalResult{false, true, 0});
    } catch (...) {
        account(SecureRemovalResult{false, true, 0});
    }
}

SecureRemovalResult AbandonedFiles::finish() noexcept {
    overwriteInTurn();
    for (Tree& tree : m_trees) account(m_remover.discardAt(tree.folder.get(), tree.name, until()));
    m_trees.clear();
    handOverProgress();
    letGoSideBySide();
    const SecureRemovalResult result = m_result;
    m_result = SecureRemovalResult{true, false, 0};
    return result;
}

bool AbandonedFiles::roomForAnother() noexcept {
    if (m_files.size() < kHeldFilesAtMost) return true;
    // The program holds them too: at its end it overwrites them whole, and another one takes the next ones.
    m_finisher.reset();
    m_finisherTried = false;
    std::erase_if(m_files, [](const File& file) { return file.handed.has_value(); });
    return m_files.size() < kHeldFilesAtMost;
}

void AbandonedFiles::overwriteInTurn() noexcept {
    // A piece of each in turn: the start of every file is overwritten before the end of any.
    bool left = true;
    while (left && Clock::now() < until()) {
        left = false;
        for (File& file : m_files) {
            if (file.overwritten >= file.size) continue;
            try {
                const qint64 end = std::min(file.size, file.overwritten + SecureRemover::kBoundedSyncBytes);
                file.overwritten = m_remover.overwriteOnceUntil(file.fd.get(), file.overwritten, end, until(),
                                                                SecureRemover::Writeback::leftToHolder);
            } catch (...) {
                file.overwritten = file.size;  // nameless already; the rest is left as a plain removal leaves it
            }
            left = left || file.overwritten < file.size;
        }
    }
}

void AbandonedFiles::handOverProgress() noexcept {
    if (m_finisher)
        for (const File& file : m_files)
            if (file.handed && file.overwritten > 0) m_finisher->overwrittenUpTo(*file.handed, file.overwritten);
    // Its end: the program finishes them now. Closing ours frees nothing, and it syncs what was written here.
    m_finisher.reset();
    m_finisherTried = false;
    std::erase_if(m_files, [](const File& file) { return file.handed.has_value(); });
}

void AbandonedFiles::letGo(File& file) noexcept {
    // The overwrite left its writeback to the holder: it reaches the disk before the close drops it.
    try {
        if (file.overwritten > 0) SecureRemover::syncWritten(file.fd.get(), file.overwritten);
    } catch (...) {
    }
    file.fd.reset();
}

void AbandonedFiles::letGoSideBySide() noexcept {
    // The last close of a large unlinked file frees its blocks, which takes a while: each on its own thread.
    // A small file frees its blocks at once: let go of here, the writeback of them all started first.
    for (File& file : m_files)
        if (file.size < kFreedAsideFromBytes && file.overwritten > 0)
            ::sync_file_range(file.fd.get(), 0, off_t(file.overwritten), SYNC_FILE_RANGE_WRITE);
    std::vector<std::thread> closers;
    for (File& file : m_files) {
        if (file.size < kFreedAsideFromBytes) {
            letGo(file);
            continue;
        }
        try {
            closers.emplace_back([file = std::move(file)]() mutable { letGo(file); });
        } catch (...) {
            letGo(file);
        }
    }
    m_files.clear();
    for (std::thread& closer : closers) closer.join();
}

}  // namespace nuvra
