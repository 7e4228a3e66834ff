/*
 * Takes "/"-separated paths apart as text alone, apart from standardizedFilePath, which needs the
 * working folder to resolve a relative path.
 */
#include "Engine/VaultPathRules.h"

#include <QDir>
#include <QFileInfo>

#include "Core/TextUtilities.h"

namespace nuvra {

namespace {

QStringView withoutTrailingSlash(QStringView path) {
    // Only one slash goes, so "a//" becomes "a/"; the size check keeps "/" itself whole.
    if (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
    return path;
}

}  // namespace

QString VaultPathRules::lastPathComponent(QStringView path) {
    path = withoutTrailingSlash(path);
    if (path == u"/") return path.toString();
    const qsizetype slash = path.lastIndexOf(u'/');
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole name.
    return path.mid(slash + 1).toString();
}

QString VaultPathRules::deletingLastPathComponent(QStringView path) {
    path = withoutTrailingSlash(path);
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0) return QString();
    // "/c.txt" has the parent "/", while "/" has none.
    if (slash == 0) return path.size() > 1 ? QStringLiteral("/") : QString();
    return path.left(slash).toString();
}

std::optional<QString> VaultPathRules::parentPath(QStringView path) {
    QString parent = deletingLastPathComponent(path);
    if (parent.isEmpty()) return std::nullopt;
    return parent;
}

QString VaultPathRules::lowercasedExtension(QStringView path) {
    const QString name = lastPathComponent(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    // Covers both no dot (-1) and a leading one (0); "a.tar.gz" gives "gz".
    if (dot <= 0) return QString();
    return fullLowercase(QStringView(name).mid(dot + 1));
}

QString VaultPathRules::standardizedFilePath(const QString& path) {
    if (path.isEmpty()) return path;
    // Symbolic links are not resolved, so two spellings through a link stay different.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool VaultPathRules::isListablePath(QStringView path) {
    if (path.isEmpty() || path.startsWith(u'/') || path.startsWith(u'~')) return false;
    path = withoutTrailingSlash(path);
    // Empty parts are kept by the split, so "a//b" and "a/b//" are both refused.
    for (QStringView component : path.tokenize(u'/')) {
        if (component.isEmpty() || component == u"." || component == u"..") return false;
    }
    return true;
}

}  // namespace nuvra
