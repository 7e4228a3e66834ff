#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

#include "FileService/Files/FileStatus.h"
#include "FileService/Files/UniqueFd.h"
#include "FileService/Temporary/SecureRemovalResult.h"
#include "FileService/Temporary/SecureRemover.h"

namespace nuvra {

// What a stop abandons together (an item export's partial and the decrypted working copy it reads): each file
// loses its name as it is taken, and only once all are nameless are they overwritten, a piece of each in turn
// until one shared bound, and let go of side by side, so no file's name waits on another's overwrite or on the
// freeing of its blocks. What the bound leaves of an overwrite, and the freeing of a large file, are handed to
// a process of their own (OverwriteHandOff.h), so the stop ends at the bound. A folder tree taken loses the
// names of its files at once, as single files do; its folders (and what is not a plain file) go at finish(),
// after the files, under the same bound. A bound that has come already hands every overwrite over (the sweep
// at a start).
class AbandonedFiles {
public:
    using Clock = std::chrono::steady_clock;
    // From this size on, a file is handed over even when overwritten in full: freeing its blocks is slow.
    static constexpr qint64 kHandOverFromBytes = 64 << 20;
    // At most this many nameless files are held at once: with that many held, they go to nuvra-finish-overwrite
    // before the next one is taken (a tree of thousands, a launch sweep's whole root); where that program cannot
    // start, the next ones are only unlinked, as the bound would leave them anyway.
    static constexpr std::size_t kHeldFilesAtMost = 256;

    // While it lasts, what a stop abandons on this thread with no collection of its own (an extraction's
    // partials deep inside a job, a temporary item) joins `files`, so that one job's abandoned files all lose
    // their names before any of them is overwritten.
    class Gathering {
    public:
        explicit Gathering(AbandonedFiles& files) noexcept;
        ~Gathering();
        Gathering(const Gathering&) = delete;
        Gathering& operator=(const Gathering&) = delete;

    private:
        AbandonedFiles* m_previous;
    };
    // The collection gathering on this thread, if any.
    static AbandonedFiles* gathering() noexcept;

    // Without `until`, the bound is SecureRemover::abandonedOverwriteDeadline() when the first item is taken.
    explicit AbandonedFiles(std::optional<Clock::time_point> until = std::nullopt) : m_until(until) {}
    ~AbandonedFiles() { finish(); }
    AbandonedFiles(const AbandonedFiles&) = delete;
    AbandonedFiles& operator=(const AbandonedFiles&) = delete;

    // Takes `name` in the folder open at `folderFd`; a regular file's name goes before this returns.
    void takeAt(int folderFd, const QByteArray& name) noexcept;
    void take(const QString& path) noexcept;
    // Overwrites and lets go of what was taken; what all of it came to. Never throws.
    SecureRemovalResult finish() noexcept;

private:
    struct File {
        UniqueFd fd;
        qint64 size = 0;
        qint64 overwritten = 0;
    };
    struct Tree {
        UniqueFd folder;
        QByteArray name;
    };

    Clock::time_point until();
    void account(const SecureRemovalResult& one) noexcept;
    // Takes the plain files below the folder `name` (as it was at `status`), never across a mount point.
    void takeFilesBelow(int parentFd, const char* name, const FileStatus& status, int depth) noexcept;
    // Whether another file may be held, once what is held went to nuvra-finish-overwrite if need be.
    bool roomForAnother() noexcept;
    void overwriteInTurn() noexcept;
    void handOverUnfinished() noexcept;
    void letGoSideBySide() noexcept;
    static void letGo(File& file) noexcept;

    std::optional<Clock::time_point> m_until;
    SecureRemover m_remover;
    std::vector<File> m_files;
    std::vector<Tree> m_trees;
    SecureRemovalResult m_result{true, false, 0};
};

}  // namespace nuvra
