/*
 * Pure path arithmetic for moving through the vault's folders, where nullopt stands for the root.
 */
#include "Views/Browser/FolderNavigation.h"

namespace nuvra::FolderNavigation {

QStringList pathComponents(const std::optional<QString>& folderPath) {
    if (!folderPath) return {};
    return folderPath->split(u'/', Qt::SkipEmptyParts);
}

std::optional<QString> parentFolder(const std::optional<QString>& folderPath) {
    if (!folderPath) return std::nullopt;
    // The standard rule: trailing separators go, then the last component with the separator before it.
    QString path = *folderPath;
    while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
    // "a/b/" has become "a/b" here and gives "a"; "a" has no slash, so its parent is empty and
    // becomes the root.
    const qsizetype slash = path.lastIndexOf(u'/');
    QString parent = slash < 0 ? QString() : path.left(slash);
    while (parent.size() > 1 && parent.endsWith(u'/')) parent.chop(1);
    if (parent.isEmpty()) return std::nullopt;
    return parent;
}

std::optional<QString> folderThroughComponent(const QStringList& components, qsizetype index) {
    if (index < 0 || index >= components.size()) return std::nullopt;
    // For a, b, c and index 1 this takes two components and gives "a/b".
    return components.mid(0, index + 1).join(u'/');
}

}  // namespace nuvra::FolderNavigation
