#pragma once

namespace nuvra {

class CreationController;
class OpenVaultController;
class OperationController;
class RecoveryController;
class SessionController;

// The engine's controllers the file browser reads and calls.
struct BrowserControllers {
    OpenVaultController& openVault;
    OperationController& operations;
    CreationController& creation;
    RecoveryController& recovery;
    SessionController& session;

    // Taken from whatever owns the controllers (the engine); a template, so this header needs none of it.
    template <typename Owner>
    static BrowserControllers of(Owner& owner) {
        return {owner.openVault(), owner.operations(), owner.creation(), owner.recovery(), owner.session()};
    }
};

}  // namespace nuvra
