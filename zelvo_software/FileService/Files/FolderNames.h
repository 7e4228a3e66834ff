#pragma once

#include <QByteArray>
#include <optional>
#include <vector>

namespace nuvra {

// The names in an open folder, in listing order, without "." and "..". The descriptor stays open and
// unchanged. Nothing when the folder cannot be read.
std::optional<std::vector<QByteArray>> listFolderNames(int folderFd) noexcept;

}  // namespace nuvra
