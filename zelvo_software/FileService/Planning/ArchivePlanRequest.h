#pragma once

#include <QString>
#include <QStringList>

#include "Models/PackagingSettings.h"

namespace nuvra {

// What the planning of a vault's volumes reads from a packaging request: the creation's settings and
// the vault's sources. The vault writer's own fields (destination, secrets, key file, carrier, Argon2id
// cost) are in the vault layer's SingleVaultPackagingRequest, which extends this one.
struct ArchivePlanRequest : PackagingSettings {
    QStringList roots;        // staged items of the main volume, in staging order
    QStringList hiddenRoots;  // staged items of the hidden volume
    QString notes;
    // Whether the vault gets a hidden volume (the vault writer sets it from the hidden password).
    bool hasHiddenVolume = false;

    void setSettings(const PackagingSettings& settings) { static_cast<PackagingSettings&>(*this) = settings; }
};

}  // namespace nuvra
