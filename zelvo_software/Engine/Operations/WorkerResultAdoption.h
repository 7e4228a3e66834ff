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

namespace nuvra {

// Awaits a worker's result on the GUI thread. When the flow is no longer wanted by then, the temporary
// items that `ownedItems` names in the result are removed securely and nothing is returned; the worker's
// failure is thrown either way.
template <typename R>
QCoro::Task<std::optional<R>> adoptWorkerResult(OperationRunner& runner, TemporaryStorageController& storage,
                                                QFuture<R> future, FlowStamp flow,
                                                std::function<QStringList(const R&)> ownedItems) {
    // The runner and the storage live and die together.
    QPointer<TemporaryStorageController> guard(&storage);
    R result = co_await future;
    if (!guard) {
        // They went away meanwhile: nobody will own these.
        if (ownedItems)
            for (const QString& path : ownedItems(result)) FileService::securelyRemoveItem(path);
        co_return std::nullopt;
    }
    if (!runner.isStillWanted(flow)) {
        if (ownedItems) storage.removeSecurely(ownedItems(result));
        co_return std::nullopt;
    }
    co_return std::optional<R>(std::move(result));
}

}  // namespace nuvra
