#pragma once

#include <QString>
#include <optional>

#include "Models/ArchiveFileIdentity.h"

namespace nuvra {

// A user's file as one look saw it before it is read: its size, device, inode and content and status change
// times. Compared once the reading is over, it tells a file rewritten in place meanwhile (the same size, its
// modification time set back) from one left alone, so that nothing read of it goes in part old and part new.
class SourceReadStamp {
public:
    // The file open at `descriptor`, or the item at `path` itself (a final symbolic link is not followed).
    static SourceReadStamp ofDescriptor(int descriptor);
    static SourceReadStamp ofPath(const QString& path);
    // A state taken earlier (when the file was planned).
    explicit SourceReadStamp(std::optional<ArchiveFileIdentity> before) : m_before(std::move(before)) {}

    // Throw ArchiveError::zipWriterInvariantFailed naming `path` when the file is no longer as stamped, or
    // its status could not be read either time; ArchiveError::missingSourceFile naming it when it was
    // removed meanwhile (its last name gone, or nothing left at `path`).
    void requireUnchanged(int descriptor, const QString& path) const;
    void requireUnchangedAt(const QString& path) const;

    // The failure itself: the file at `path` changed while it was read.
    [[noreturn]] static void changedWhileRead(const QString& path);
    // The file at `path` was removed before or while it was read.
    [[noreturn]] static void removedWhileRead(const QString& path);

private:
    void require(const std::optional<ArchiveFileIdentity>& now, bool removed, const QString& path) const;

    std::optional<ArchiveFileIdentity> m_before;
};

}  // namespace nuvra
