#pragma once

#include <QString>
#include <optional>

namespace nuvra {

// Files that may hold a vault (a vault file, or a picture with a vault behind it) are probed for a
// header before anything else; every other location is staged at once.
bool mayHoldVault(const QString& path);

enum class ProbedLocationRoute {
    stage,                // a picture without a vault: an ordinary file to pack
    openWithoutPassword,  // a vault whose header is not encrypted (or a ".nv" without a header: the
                          // opening flow reports that failure itself)
    askForPassword,       // an encrypted vault: the unlock prompt
};

ProbedLocationRoute routeProbedLocation(const QString& path, bool isEncrypted, const std::optional<QString>& hint);

}  // namespace nuvra
