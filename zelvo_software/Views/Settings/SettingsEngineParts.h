#pragma once

namespace nuvra {

class ArchiveEngine;
class CreationController;
class DesktopFolderController;
class NotificationController;
class OpenVaultController;
class OperationController;
class TemporaryStorageController;

// What the settings window reads and drives of the engine. The facade itself stays for what only it
// holds: the temporary storage, the key-derivation mode, the preferences and the recent vaults.
struct SettingsEngineParts {
    ArchiveEngine& facade;
    OperationController& operations;
    OpenVaultController& openVault;
    CreationController& creation;
    NotificationController& notifications;
    DesktopFolderController& desktopFolder;
    TemporaryStorageController& temporaryStorage;
};

// The parts of the application's engine.
SettingsEngineParts settingsEngineParts(ArchiveEngine& engine);

}  // namespace nuvra
