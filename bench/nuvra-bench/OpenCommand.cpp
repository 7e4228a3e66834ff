// `nuvra-bench open`: the opening as the application runs it, through the engine, with the listing it
// would show; then the worker's opening alone for its phase timings.

#include <QCoreApplication>
#include <QCoroTask>
#include <QFileInfo>
#include <chrono>
#include <cstdio>
#include <optional>

#include "Core/CancellationToken.h"
#include "Core/SettingsStore.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "FileService/FileService.h"
#include "Interruption.h"
#include "ReadCommandSupport.h"
#include "ReadCommands.h"
#include "ScratchFolder.h"
#include "ToolEngine.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"

namespace nuvra::bench {

namespace {

// Opens through an engine of its own (a throwaway settings store, no desktop services) and waits for
// the opening to end. Returns false with the engine's alert in `report` when the engine refused it.
bool openThroughEngine(const ReadRequest& request, const ScratchFolder& scratch, Json& report) {
    SettingsStore store(scratch.filePath(QStringLiteral("settings.json")));
    ToolEngine engine(store);
    // A stop request cancels the opening, as the worker's phase before it is cancelled.
    Interruption::cancelOnRequest(&engine, [&engine] { engine.closing().cancelCurrentOperation(); });
    const auto started = std::chrono::steady_clock::now();
    QCoro::Task<> opening = engine.openVault().open(
        {QFileInfo(request.vault).absoluteFilePath(), SecureBytes::copyOf(request.password.view()), request.keyfile});
    while (!opening.isReady()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    Json published;
    if (Interruption::requested()) {
        engine.closing().abandonVault();  // the working files of a vault that opened anyway go with it
        return false;
    }
    if (!engine.openVault().isPreviewMode()) {
        if (engine.operations().appAlert()) {
            published["alertTitle"] = engine.operations().appAlert()->title.toStdString();
            published["alertMessage"] = engine.operations().appAlert()->message.toStdString();
        }
        report["engine"] = std::move(published);
        return false;
    }
    // A large list is filtered in the background after the opening: it is listed once that is done.
    while (engine.openVault().isFilteringItems() && !Interruption::requested())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    Json root = Json::array();
    for (const ArchiveItem& item : engine.openVault().filteredPreviewItems())
        root.push_back((item.name + (item.isDirectory ? QStringLiteral("/") : QString())).toStdString());
    published["rootListing"] = std::move(root);
    published["itemCount"] = engine.operations().lastOperationSummary()
                                 ? engine.operations().lastOperationSummary()->itemCount.value_or(0)
                                 : 0;
    published["statusMessage"] = engine.operations().statusMessage().toStdString();
    published["seconds"] = seconds;
    report["engine"] = std::move(published);
    // The working files of the opened vault go with it.
    engine.closing().lockVault();
    return true;
}

}  // namespace

int runOpenCommand(const QStringList& arguments) {
    Json report{{"command", "open"}};
    ReadRequest request;
    std::optional<ScratchFolder> scratch;
    try {
        request = parseReadRequest(QStringLiteral("open"), arguments, 0);
        scratch.emplace();
    } catch (const std::exception& error) {
        return reportFailure(report, error);
    }
    // The worker's opening alone first, for its phase timings and, on failure, the reader's error.
    const ReadRequest engineRequest{request.vault, SecureBytes::copyOf(request.password.view()), request.keyfile, {}};
    std::optional<Json> workerFailure;
    const int status = runReadCommand(
        QStringLiteral("open"), std::move(request), report,
        [&report](ArchiveBackgroundWorker& worker, ReadRequest& request, Json& phase) {
            VaultReadStatistics statistics;
            const auto started = std::chrono::steady_clock::now();
            const BackgroundPreviewResult opened =
                worker.openVault(request.vault, request.password, request.keyfile, &statistics);
            const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            // The listing is all this phase wants: a decrypted copy is not kept.
            if (opened.decryptedArchiveURL) FileService::securelyRemoveItem(*opened.decryptedArchiveURL);
            phase.update(summaryOf(opened));
            Json seconds = secondsOf(statistics);
            seconds["total"] = total;
            phase["seconds"] = std::move(seconds);
            report = phase;
        },
        /*print=*/false, &workerFailure);
    if (Interruption::requested()) {
        if (status == 0) return reportFailure(report, TaskCancelled());
        std::fprintf(stderr, "%s\n", (workerFailure ? *workerFailure : report).dump().c_str());
        return status;
    }
    // Then the application's own opening through the engine: what it lists, or the alert it shows.
    const bool opened = openThroughEngine(engineRequest, *scratch, workerFailure ? *workerFailure : report);
    if (Interruption::requested()) return reportFailure(report, TaskCancelled());
    if (workerFailure || !opened) {
        Json& failed = workerFailure ? *workerFailure : report;
        std::fprintf(stderr, "%s\n", failed.dump().c_str());
        return status != 0 ? status : 1;
    }
    std::printf("%s\n", report.dump().c_str());
    return 0;
}

}  // namespace nuvra::bench
