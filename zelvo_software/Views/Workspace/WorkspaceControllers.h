#pragma once

namespace nuvra {

class CreationController;
class HealthController;
class HistoryController;
class OpenVaultController;
class OperationController;
class OperationRunner;

// The engine's controllers whose state the workspace's hero panel, toolbar and layout read.
struct WorkspaceControllers {
    OpenVaultController& openVault;
    OperationController& operations;
    // Whether another operation would be refused: the views ask, never decide.
    const OperationRunner& runner;
    CreationController& creation;
    HealthController& health;
    HistoryController& history;

    // Taken from whatever owns the controllers (the engine); a template, so this header needs none of it.
    template <typename Owner>
    static WorkspaceControllers of(Owner& owner) {
        return {owner.openVault(), owner.operations(), owner.runner(),
                owner.creation(),  owner.health(),     owner.history()};
    }
};

}  // namespace nuvra
