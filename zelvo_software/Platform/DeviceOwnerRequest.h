#pragma once

#include <QString>

namespace nuvra {

// Why the device owner is asked, for the application's own prompt to say; polkit's agent shows our
// action's fixed message instead (polkit takes no message of ours from an unprivileged caller).
enum class DeviceOwnerPurpose {
    confirm,              // no vault named: the plain question
    openVault,            // the vault asks for its owner before it opens
    compareVaults,        // the same, for the vault compared with the open one
    returnToLockedVault,  // the open vault's lock cover
};

struct DeviceOwnerRequest {
    DeviceOwnerPurpose purpose = DeviceOwnerPurpose::confirm;
    QString vaultName;  // the vault's file name, as the person knows it

    bool operator==(const DeviceOwnerRequest&) const = default;
};

}  // namespace nuvra
