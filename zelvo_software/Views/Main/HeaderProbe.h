#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QString>

#include "Engine/OpenVault/OpenVaultController.h"

namespace nuvra {

// A file's vault header, read on the engine's worker and awaited here; a read that failed (the file went,
// no permission) reads as a file without one.
inline QCoro::Task<HeaderSummary> probedVaultHeader(OpenVaultController& openVault, QString path) {
    QFuture<HeaderSummary> probe = openVault.probeVaultHeader(path);
    try {
        co_return co_await probe;
    } catch (...) {
        co_return HeaderSummary{};
    }
}

}  // namespace nuvra
