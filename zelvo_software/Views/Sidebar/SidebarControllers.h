#pragma once

namespace nuvra {

class CreationController;
class DesktopFolderController;
class HealthController;
class HistoryController;
class OpenVaultController;
class OperationController;
class RecoveryController;
class SessionController;

// The engine's controllers the sidebar's sections read and call.
struct SidebarControllers {
    OpenVaultController& openVault;
    OperationController& operations;
    CreationController& creation;
    HealthController& health;
    HistoryController& history;
    RecoveryController& recovery;
    DesktopFolderController& desktopFolder;
    SessionController& session;

    // Taken from whatever owns the controllers (the engine); a template, so this header needs none of it.
    template <typename Owner>
    static SidebarControllers of(Owner& owner) {
        return {owner.openVault(), owner.operations(), owner.creation(),      owner.health(),
                owner.history(),   owner.recovery(),   owner.desktopFolder(), owner.session()};
    }
};

}  // namespace nuvra
