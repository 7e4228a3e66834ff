#pragma once

#include <QObject>
#include <functional>

namespace nuvra {

class CreationController;
class OpenVaultController;
class OperationController;
class RecoveryController;

// What may own an item of the temporary root: the open vault and its working files, a foreground
// operation, a content search or text-index build (either may decrypt the open vault there), a
// background verification and the recovery queue. Emptying the root under any of them would destroy
// what it is reading or writing. On the GUI thread.
class TemporaryStorageOwners {
public:
    struct Context {
        const OperationController& operations;
        const OpenVaultController& openVault;
        const CreationController& creation;
        const RecoveryController& recovery;
    };
    explicit TemporaryStorageOwners(Context context) : m_context(context) {}

    bool anyActive() const;
    // Calls `note` whenever an owner may have begun or ended; the connections live as long as `receiver`.
    void watch(QObject* receiver, const std::function<void()>& note) const;

private:
    Context m_context;
};

}  // namespace nuvra
