#pragma once

namespace nuvra {

class CreationController;
class OpenVaultController;
class OperationController;
class SessionController;

// The controllers the vault-creation hand-off and its wizard read and drive: the staging and packaging,
// whether a vault is open, the alerts, and when the engine closes it.
struct WizardControllers {
    CreationController& creation;
    OpenVaultController& openVault;
    OperationController& operations;
    SessionController& session;
};

}  // namespace nuvra
