#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace nuvra {

// The rules for paths inside an archive and for placing them below a folder on disk. Touches no file;
// sits below the ZIP index, which normalises every name it reads through here.
struct ArchivePaths {
    // The deepest and longest path an archive may hold.
    static constexpr qsizetype maximumComponents = 20;
    static constexpr qsizetype maximumCharacters = 240;

    // The canonical form of an archive path; ArchiveError::invalidArchiveEntry or pathTraversalDetected.
    static QString normalized(const QString& path);
    // Throws on the first path that fails normalisation or repeats an earlier one (duplicateEntryFailure).
    static void validateUnique(const QStringList& paths);
    // The key under which two paths count as one item: lower case, canonically composed.
    static QString identityKey(const QString& normalizedPath);
    // The item's path below `base` ("" for the base itself), or none when it lies outside.
    static std::optional<QString> relativePath(const QString& item, const QString& base);
    // The location of an archive-relative path inside `base`; ArchiveError::pathTraversalDetected
    // for anything that could leave it.
    static QString safeDestination(const QString& path, const QString& base);
    // ".DS_Store" at any depth, and "__MACOSX" at the root with everything inside it (exact letter case).
    static bool isIgnored(const QString& normalizedPath);
};

}  // namespace nuvra
