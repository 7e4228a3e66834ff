#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "FileService/Files/UniqueFd.h"
#include "FileService/Zip/ZIPArchiveEntry.h"

namespace nuvra {

// Opens (creating when missing, mode 0700) the folder `name` inside `parent`, never through a symbolic
// link (pathTraversalDetected), and restricts it to its owner. `created` tells whether it was made here.
UniqueFd openFolderAt(int parent, const QByteArray& name, bool* created = nullptr);

// The folders of one extraction, opened component by component below the destination. The last
// parent stays open, since archives list a folder's files together.
class DestinationTree {
public:
    explicit DestinationTree(int root) : m_root(root) {}
    int rootDescriptor() const noexcept { return m_root; }
    int folder(const QStringList& components);

private:
    int m_root;
    QStringList m_cachedPath;
    UniqueFd m_cached;
};

// Where the entries of one extraction go, settled before anything is created: every path inside the
// destination, acceptable as an archive path, each name within the file system's NAME_MAX bytes,
// unique, no file where another entry needs a folder, and the limits kept (entries named like one of
// `sidecarNames` counted apart). Throws the first refusal, about (throwAboutItem) the entry at fault.
struct ExtractionTargets {
    QStringList paths;                    // relative to the destination, one per entry
    std::vector<QStringList> components;  // the same, split
    quint64 totalBytes = 0;

    static ExtractionTargets plan(const QList<ZIPArchiveEntry>& entries, const QString& destination,
                                  const QStringList& sidecarNames);
    // The same refusals with no destination, for a check that would have the entries extractable.
    static void check(const QList<ZIPArchiveEntry>& entries, const QStringList& sidecarNames);
};

// Creates the destination (0700) when missing and opens it; `created` tells whether it was made here (a link
// in its place, even one to nothing, is the user's and never made here). Throws SystemError.
UniqueFd openDestinationRoot(const QString& destination, bool* created = nullptr);

}  // namespace nuvra
