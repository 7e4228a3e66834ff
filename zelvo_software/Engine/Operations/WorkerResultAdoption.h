#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

#include "Engine/FlowStamp.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/TemporaryStorage/TemporaryStorageController.h"
#include "FileService/FileService.h"
#include "FileService/Temporary/SecureRemover.h"

namespace nuvra {

// How a flow's plaintext goes: after a stop (a cancellation, its vault closed, the engine gone) it is
// abandoned, its name at once and its overwrite bounded as a stop's (the rest finished by a process of its
// own), so the stop ends soon whatever its size; otherwise it is removed securely in full.
inline TemporaryStorageController::AbandonedUntil removalAfter(bool stopped) {
    if (!stopped) return std::nullopt;
    return SecureRemover::abandonedOverwriteDeadline();
}

// Whether a flow's owner went away during the await it has just come back from. Then nobody is left to
// queue the removal of the plaintext the flow holds on a worker: it is abandoned here, at once, and the flow
// is to end.
template <typename Owner>
bool removeIfOwnerGone(const QPointer<Owner>& owner, const QStringList& plaintext) {
    if (owner) return false;
    for (const QString& path : plaintext) FileService::abandonItem(path, *removalAfter(true));
    return true;
}

template <typename Owner>
bool removeIfOwnerGone(const QPointer<Owner>& owner, const std::optional<QString>& plaintext) {
    return removeIfOwnerGone(owner, plaintext ? QStringList{*plaintext} : QStringList());
}

// The decrypted archive a flow made on its way and no longer needs: while the vault the flow began with
// is still open, `adopt` makes it that vault's working archive; a closed vault's plaintext is abandoned, and
// the removal is awaited. Answers whether that vault is still open; the caller looks at
// its owner again afterwards.
// (A function, not a template on the callable: a closure type in a coroutine's frame has no linkage.)
inline QCoro::Task<bool> adoptOrRemove(OperationRunner& runner, TemporaryStorageController& storage, FlowStamp flow,
                                       std::optional<QString> plaintext, std::function<void(const QString&)> adopt) {
    const bool vaultStillOpen = runner.isVaultStillOpen(flow);
    if (plaintext && vaultStillOpen) {
        adopt(*plaintext);
    } else if (plaintext) {
        QCoro::Task<> removing = storage.removeSecurelyInBackground({*plaintext}, removalAfter(true));
        co_await removing;
    }
    co_return vaultStillOpen;
}

// Awaits a worker's result on the GUI thread. When the flow is no longer wanted by then, the temporary
// items that `ownedItems` names in the result are abandoned and nothing is returned; the worker's
// failure is thrown either way.
template <typename R>
QCoro::Task<std::optional<R>> adoptWorkerResult(OperationRunner& runner, TemporaryStorageController& storage,
                                                QFuture<R> future, FlowStamp flow,
                                                std::function<QStringList(const R&)> ownedItems) {
    // The runner and the storage live and die together.
    QPointer<TemporaryStorageController> guard(&storage);
    R result = co_await future;
    const QStringList owned = ownedItems ? ownedItems(result) : QStringList();
    if (removeIfOwnerGone(guard, owned)) co_return std::nullopt;
    if (!runner.isStillWanted(flow)) {
        if (ownedItems) storage.removeSecurely(owned, removalAfter(true));
        co_return std::nullopt;
    }
    co_return std::optional<R>(std::move(result));
}

}  // namespace nuvra
