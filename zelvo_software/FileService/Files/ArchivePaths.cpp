/*
 * Works on paths purely as text: brings archive paths to one spelling, finds duplicates among them
 * and maps between them and places on disk. identityKey() and isIgnored() expect input already in
 * the form normalized() returns, and validateUnique() runs normalized() before identityKey() for
 * that reason. safeDestination() does not normalize; it refuses spellings that normalized() would
 * have rewritten, such as a backslash or a "." component. Tests for lying inside a folder compare
 * whole components, not string prefixes.
 */
#include "FileService/Files/ArchivePaths.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTextBoundaryFinder>

#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

constexpr qsizetype kMaximumComponents = ArchivePaths::maximumComponents;
constexpr qsizetype kMaximumCharacters = ArchivePaths::maximumCharacters;

// User-perceived characters, so that a name in decomposed form is not held to a shorter limit.
qsizetype characterCount(const QString& text) {
    if (text.size() <= kMaximumCharacters) return text.size();  // never fewer units than characters
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // Each boundary after the start closes one character, so "e" followed by a combining accent
    // adds one, not two.
    qsizetype count = 0;
    while (finder.toNextBoundary() >= 0) ++count;
    return count;
}

// Path components as a file-path split gives them: a leading "/" is a component of its own.
QStringList pathComponents(const QString& path) {
    QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The split drops the root, so it is put back; otherwise "/a" and "a" would compare equal.
    if (path.startsWith(QLatin1Char('/'))) parts.prepend(QStringLiteral("/"));
    return parts;
}

}  // namespace

QString ArchivePaths::normalized(const QString& path) {
    QString text = path.trimmed();
    // Must come before the checks below, so that the ".." in "a\..\b" becomes a component of its
    // own and is found.
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (text.isEmpty()) throw ArchiveError(ArchiveError::invalidArchiveEntry);
    const QStringList split = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Only a whole ".." component climbs; "x..", "..b" and "notes..txt" are ordinary names.
    if (text.startsWith(QLatin1Char('/')) || split.contains(QLatin1String("..")))
        throw ArchiveError(ArchiveError::pathTraversalDetected);
    // Backslashes are slashes by now, so this refuses "C:\x" as well as "C:/x"; "a:b" passes.
    if (text.contains(QLatin1String(":/"))) throw ArchiveError(ArchiveError::invalidArchiveEntry);
    QStringList parts;
    for (const auto& part : split) {
        if (part != QLatin1String(".")) parts.append(part);
    }
    // Counted once "." components are gone: "./" leaves nothing and is refused, while "a//./b/"
    // counts as two and becomes "a/b".
    if (parts.isEmpty() || parts.size() > kMaximumComponents) throw ArchiveError(ArchiveError::invalidArchiveEntry);
    QString joined = parts.join(QLatin1Char('/'));
    if (characterCount(joined) > kMaximumCharacters) throw ArchiveError(ArchiveError::invalidArchiveEntry);
    return joined;
}

QString ArchivePaths::identityKey(const QString& normalizedPath) {
    return normalizedPath.toLower().normalized(QString::NormalizationForm_C);
}

void ArchivePaths::validateUnique(const QStringList& paths) {
    QSet<QString> seen;
    seen.reserve(paths.size());
    for (const auto& path : paths) {
        // "Docs/a" and "docs\a" get the same key and so count as duplicates.
        QString key = identityKey(normalized(path));
        if (seen.contains(key)) throw ArchiveError(ArchiveError::duplicateEntryFailure);
        seen.insert(std::move(key));
    }
}

std::optional<QString> ArchivePaths::relativePath(const QString& item, const QString& base) {
    const QStringList itemParts = pathComponents(QDir::cleanPath(QFileInfo(item).absoluteFilePath()));
    const QStringList baseParts = pathComponents(QDir::cleanPath(QFileInfo(base).absoluteFilePath()));
    if (itemParts.size() < baseParts.size()) return std::nullopt;
    for (qsizetype i = 0; i < baseParts.size(); ++i)
        if (itemParts[i] != baseParts[i]) return std::nullopt;
    return itemParts.mid(baseParts.size()).join(QLatin1Char('/'));
}

QString ArchivePaths::safeDestination(const QString& path, const QString& base) {
    const auto refuse = [] { throw ArchiveError(ArchiveError::pathTraversalDetected); };
    if (path.isEmpty()) refuse();
    if (path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('~'))) refuse();
    if (path.contains(QLatin1Char('\\')) || path.contains(QLatin1Char(':'))) refuse();
    QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The split loses a slash at the end, so it is added as a component for the loop to refuse:
    // "a/b/" throws, "a/b" passes.
    if (path.endsWith(QLatin1Char('/'))) parts.append(QStringLiteral("/"));
    if (parts.isEmpty()) refuse();
    for (const auto& part : parts) {
        if (part.isEmpty() || part == QLatin1String("..") || part == QLatin1String("/") || part == QLatin1String("."))
            refuse();
        // A system call would take the name as ending at the null character.
        if (part.contains(QChar(u'\0'))) refuse();
    }
    const QString standardizedBase = QDir::cleanPath(base);
    const QString candidate = QDir::cleanPath(standardizedBase + QLatin1Char('/') + path);
    const QStringList baseParts = pathComponents(standardizedBase);
    const QStringList candidateParts = pathComponents(candidate);
    // With base "/out", the candidate must begin with the components "/" and "out"; "/outer/a"
    // shares the characters but not the second component.
    if (candidateParts.size() < baseParts.size()) refuse();
    for (qsizetype i = 0; i < baseParts.size(); ++i)
        if (candidateParts[i] != baseParts[i]) refuse();
    return candidate;
}

bool ArchivePaths::isIgnored(const QString& normalizedPath) {
    static const QString macFolder = QStringLiteral("__MACOSX");
    static const QString finderFile = QStringLiteral(".DS_Store");
    if (normalizedPath == macFolder || normalizedPath.startsWith(macFolder + u'/')) return true;
    const qsizetype slash = normalizedPath.lastIndexOf(u'/');
    // Without a slash lastIndexOf gives -1, so the view starts at 0 and covers the whole name.
    return QStringView(normalizedPath).mid(slash + 1) == finderFile;
}

}  // namespace nuvra
