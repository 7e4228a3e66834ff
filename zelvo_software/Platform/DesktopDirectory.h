#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace nuvra {

// The user's real Desktop folder and its listing.
namespace DesktopDirectory {

// The folder named by XDG_DESKTOP_DIR in the user-dirs file ($XDG_CONFIG_HOME/user-dirs.dirs, else
// ~/.config/user-dirs.dirs) when it exists, else ~/Desktop when it exists, else nothing.
std::optional<QString> real();

// True when `path` and the real Desktop are the same folder once links are resolved.
bool isReal(const QString& path);

// XDG_DESKTOP_DIR of a user-dirs file's contents: a double-quoted absolute path or one below "$HOME",
// with backslash escapes; anything a shell would expand otherwise is refused, not guessed at. The last
// valid line wins, as when the file is sourced. Nothing when no line gives a folder other than home itself.
std::optional<QString> fromUserDirs(const QByteArray& contents, const QString& home);

// The direct entries of `folder` (hidden ones left out; folders as one entry each), as absolute paths
// sorted by name with the current locale's case-insensitive order; nothing when it cannot be read.
std::optional<QStringList> list(const QString& folder);

}  // namespace DesktopDirectory

}  // namespace nuvra
