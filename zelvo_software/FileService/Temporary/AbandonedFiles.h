#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

#include "FileService/Files/FileStatus.h"
#include "FileService/Files/UniqueFd.h"
#include "FileService/Temporary/OverwriteHandOff.h"
#include "FileService/Temporary/SecureRemovalResult.h"
#include "FileService/Temporary/SecureRemover.h"

namespace nuvra {

// The one road for removing decrypted data (a failed or stopped job's partial, a working copy replaced or let go
// of at a lock, a close or a quit, a check's copy): discard() or discardAt(), or a collection of one's own for what a
// stop abandons together (an item export's partial and the decrypted working copy it reads). Each file
// goes to nuvra-finish-overwrite (OverwriteHandOff.h) and then loses its name as it is taken, and only once all
// are nameless are they overwritten, a piece of each in turn until one shared bound. The program finishes what
// the bound leaves, syncs and frees them in a process of its own, so the stop ends at the bound; and since it
// holds each file before its name goes, a process killed at any moment of the stop leaves nothing nameless that
// it does not overwrite. A folder tree taken loses the names of its files at once, as single files do; its
// folders (and what is not a plain file) go at finish(), after the files, under the same bound. A bound that has
// come already leaves every overwrite to the program (the sweep at a start).
class AbandonedFiles {
public:
    using Clock = std::chrono::steady_clock;
    // Where nuvra-finish-overwrite cannot start, a file from this size on is let go of on a thread of its own:
    // freeing its blocks is slow.
    static constexpr qint64 kFreedAsideFromBytes = 64 << 20;
    // At most this many nameless files are held here at once: with that many held, the program that holds them
    // too overwrites them whole, and another one takes the next ones (a tree of thousands, a launch sweep's
    // whole root); where that program cannot start, the next ones are only unlinked, as the bound would leave
    // them anyway.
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

    // Removes decrypted data: `name` in the folder open at `folderFd` (or `path`) joins the collection gathering
    // on this thread, or else goes alone under SecureRemover::abandonedOverwriteDeadline(), so a failure's removal
    // ends as soon as a stop's, and a cancel meanwhile cannot make it longer. What the collection came to (the
    // gathering's own shows at its finish()). Never throws.
    static SecureRemovalResult discardAt(int folderFd, const QByteArray& name) noexcept;
    static SecureRemovalResult discard(const QString& path) noexcept;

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
        std::optional<std::size_t> handed;  // its number with m_finisher
    };
    struct Tree {
        UniqueFd folder;
        QByteArray name;
    };

    Clock::time_point until();
    void account(const SecureRemovalResult& one) noexcept;
    // Takes the plain files below the folder `name` (as it was at `status`), never across a mount point.
    void takeFilesBelow(int parentFd, const char* name, const FileStatus& status, int depth) noexcept;
    // Opens the single-link regular file `name` (as it was at `status`), hands it over and takes its name; false
    // when no more may be held. Throws as SecureRemover::unlinkOpenedAt() does.
    bool takeFileAt(int folderFd, const char* name, const FileStatus& status);
    // Whether another file may be held, once what is held went whole to nuvra-finish-overwrite if need be.
    bool roomForAnother() noexcept;
    void overwriteInTurn() noexcept;
    void handOverProgress() noexcept;
    void letGoSideBySide() noexcept;
    static void letGo(File& file) noexcept;

    std::optional<Clock::time_point> m_until;
    SecureRemover m_remover;
    // Started with the first file taken; none when it could not be.
    std::optional<OverwriteFinisher> m_finisher;
    bool m_finisherTried = false;
    std::vector<File> m_files;
    std::vector<Tree> m_trees;
    SecureRemovalResult m_result{true, false, 0};
};

}  // namespace nuvra
