#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace nuvra {

// Puts a finished, synchronized file at its final location without ever replacing or removing an item
// that is already there: renameat2(RENAME_NOREPLACE), or link + unlink where the file system lacks it.
// Across file systems the file is first copied into an unnamed 0600 file (O_TMPFILE) in the destination
// folder, synced, and then given its name with linkat, which never replaces either; a crash meanwhile
// leaves nothing behind. Where the file system has no unnamed files, the copy goes to a hidden sibling
// ".NAME.<UUID>.partial" that is recorded in the temporary root's journal until it has its final name,
// so the next sweep of the root removes it after a crash. The destination only ever appears complete.
class FinishedFileMover {
public:
    // Gives the next name to try after `taken` turned out to be occupied.
    using NextName = std::function<QString(const QString& taken)>;

    // The points a move passes.
    enum class Phase {
        placing,  // the finished file is complete at its source; nothing is at the destination yet
        staged,   // a cross-file-system copy is written and synced in the destination folder, not yet named
    };
    // How a move goes: told of each phase it reaches (nobody by default) and whether unnamed files may be
    // used. Crash tests stop a move at a phase, or drive the journalled route on any file system.
    struct Options {
        std::function<void(Phase)> reached;
        bool unnamedStaging = true;
    };

    // Returns the path the file now has. A taken destination is retried under the names that
    // `nextName` gives (a bounded number of times). Throws SystemError (errno of the failing call) and
    // TaskCancelled between the pieces of a cross-device copy; the source stays in place on failure
    // and nothing is left beside the destination.
    static QString move(const QString& source, const QString& destination, const NextName& nextName,
                        const Options& options);
    static QString move(const QString& source, const QString& destination, const NextName& nextName) {
        return move(source, destination, nextName, Options());
    }

private:
    enum class Outcome { placed, taken, crossDevice };
    static Outcome placeWithoutReplacing(const QString& source, const QString& destination);
    static QString moveAcross(const QString& source, const QString& destination, const NextName& nextName,
                              const Options& options);
    static std::optional<QString> moveThroughUnnamedFile(int in, const QString& folder, const QString& destination,
                                                         const NextName& nextName, const Options& options);
    static QString moveThroughJournalledPartial(int in, const QString& folder, const QString& destination,
                                                const NextName& nextName, const Options& options);
    static void synchronizeFolder(const QString& path) noexcept;
};

}  // namespace nuvra
