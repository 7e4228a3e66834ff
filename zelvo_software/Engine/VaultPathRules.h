#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace nuvra {

// The rules by which "/"-separated paths are taken apart: vault-relative paths of manifest entries and
// the vault file's own location. One place, so that the item list, the tree, the candidates of the text
// index and the index's legacy file name agree.
struct VaultPathRules {
    // The last component; a trailing "/" is ignored ("a/b/" gives "b"); "" for "", "/" for "/".
    static QString lastPathComponent(QStringView path);
    // The path without its last component, trailing "/" ignored; "" when nothing is left ("c.txt").
    static QString deletingLastPathComponent(QStringView path);
    // The parent of an item: as deletingLastPathComponent, but absent instead of "".
    static std::optional<QString> parentPath(QStringView path);
    // The text after the last "." of the last component, lower-cased; "" when there is none or the
    // name begins with its only dot (".profile").
    static QString lowercasedExtension(QStringView path);
    // An absolute, clean form of a file location: relative paths resolved against the working
    // folder, "." and ".." steps and repeated "/" removed, no trailing "/".
    static QString standardizedFilePath(const QString& path);
    // Whether a manifest path may become an item: not empty, not beginning with "/" or "~", and no
    // component that is empty, "." or "..". A single trailing "/" is ignored. "v1..2.txt" passes.
    static bool isListablePath(QStringView path);
};

}  // namespace nuvra
