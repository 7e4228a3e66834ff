#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace nuvra {

// The browser's folder path rules: nil is the root; otherwise components joined by "/".
namespace FolderNavigation {

// The path split at every "/" with empty pieces dropped ("a//b/" gives a, b).
QStringList pathComponents(const std::optional<QString>& folderPath);
// The folder above: the last component removed; an empty result is the root (nil). Nil stays nil.
std::optional<QString> parentFolder(const std::optional<QString>& folderPath);
// The first `index` + 1 components joined with "/"; nil when the index names no component.
std::optional<QString> folderThroughComponent(const QStringList& components, qsizetype index);

}  // namespace FolderNavigation

}  // namespace nuvra
