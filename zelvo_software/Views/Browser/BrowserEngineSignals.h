#pragma once

#include <QObject>
#include <functional>

namespace nuvra {

class OpenVaultController;
class OperationController;
class RecoveryController;

// Calls `refresh` whenever engine state that the browser's bars and badges show may have changed: the
// list, the search, the mode, the open vault and its working files.
void connectEngineRefresh(OpenVaultController& openVault, OperationController& operations, RecoveryController& recovery,
                          QObject* context, const std::function<void()>& refresh);

}  // namespace nuvra
