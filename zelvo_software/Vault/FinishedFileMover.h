#pragma once

#include <QString>
#include <functional>

namespace nuvra {

// Puts a finished, synchronized file at its final location without ever replacing or removing an item
// that is already there: renameat2(RENAME_NOREPLACE), or link + unlink where the file system lacks it.
// Across file systems the file is first copied into a hidden 0600 sibling of the destination, synced,
// and that sibling is then renamed the same way, so the destination only ever appears complete.
class FinishedFileMover {
public:
    // Gives the next name to try after `taken` turned out to be occupied.
    using NextName = std::function<QString(const QString& taken)>;

    // Returns the path the file now has. A taken destination is retried under the names that
    // `nextName` gives (a bounded number of times). Throws SystemError (errno of the failing call) and
    // TaskCancelled between the pieces of a cross-device copy; the source stays in place on failure
    // and nothing is left beside the destination.
    static QString move(const QString& source, const QString& destination, const NextName& nextName);

private:
    enum class Outcome { placed, taken, crossDevice };
    static Outcome placeWithoutReplacing(const QString& source, const QString& destination);
    static void synchronizeFolder(const QString& path) noexcept;
};

}  // namespace nuvra
