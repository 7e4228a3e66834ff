// `nuvra-bench open`: the opening as the application runs it, through the engine, with the listing it
// would show; then the worker's opening alone for its phase timings.

#include <QCoreApplication>
#include <QCoroTask>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "FileService/FileService.h"
#include "ReadCommandSupport.h"
#include "ReadCommands.h"
#include "Vault/ArchiveBackgroundWorker.h"

namespace nuvra::bench {

namespace {

// Opens through an engine of its own (a throwaway settings store, no desktop services) and waits for
// the opening to end. Returns false with the engine's alert in `report` when the engine refused it.
bool openThroughEngine(const ReadRequest& request, Json& report) {
    QTemporaryDir scratch;
    SettingsStore store(scratch.filePath(QStringLiteral("settings.json")));
    ArchiveEngine engine(store, false);
    if (request.keyfile)
        engine.setProperty("selectedKeyfile", QVariant::fromValue(std::optional<QString>(request.keyfile)));
    const auto started = std::chrono::steady_clock::now();
    QCoro::Task<> opening = engine.openVault(QFileInfo(request.vault).absoluteFilePath(),
                                             SecureBytes::copyOf(request.password.view()));
    while (!opening.isReady()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    Json published;
    if (!engine.isPreviewMode()) {
        if (engine.appAlert()) {
            published["alertTitle"] = engine.appAlert()->title.toStdString();
            published["alertMessage"] = engine.appAlert()->message.toStdString();
        }
        report["engine"] = std::move(published);
        return false;
    }
    Json root = Json::array();
    for (const ArchiveItem& item : engine.filteredPreviewItems())
        root.push_back((item.name + (item.isDirectory ? QStringLiteral("/") : QString())).toStdString());
    published["rootListing"] = std::move(root);
    published["itemCount"] = engine.lastOperationSummary() ? engine.lastOperationSummary()->itemCount.value_or(0) : 0;
    published["statusMessage"] = engine.statusMessage().toStdString();
    published["seconds"] = seconds;
    report["engine"] = std::move(published);
    // The working files of the opened vault go with it.
    engine.lockVault();
    return true;
}

}  // namespace

int runOpenCommand(const QStringList& arguments) {
    Json report{{"command", "open"}};
    ReadRequest request;
    try {
        request = parseReadRequest(QStringLiteral("open"), arguments, 0);
        report["vault"] = request.vault.toStdString();
        if (!openThroughEngine(request, report)) {
            std::fprintf(stderr, "%s\n", report.dump().c_str());
            return 1;
        }
    } catch (const std::exception& error) {
        return reportFailure(report, error);
    }
    return runReadCommand(QStringLiteral("open"), std::move(request), std::move(report),
                          [](ArchiveBackgroundWorker& worker, ReadRequest& request, Json& report) {
                              VaultReadStatistics statistics;
                              const auto started = std::chrono::steady_clock::now();
                              const BackgroundPreviewResult opened =
                                  worker.openVault(request.vault, request.password, request.keyfile, &statistics);
                              const double total =
                                  std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
                              // The listing is all this phase wants: a decrypted copy is not kept.
                              if (opened.decryptedArchiveURL)
                                  FileService::securelyRemoveItem(*opened.decryptedArchiveURL);
                              report.update(summaryOf(opened));
                              Json seconds = secondsOf(statistics);
                              seconds["total"] = total;
                              report["seconds"] = std::move(seconds);
                          });
}

}  // namespace nuvra::bench
