// `nuvra-bench export`, `export-item` and `preview`: the engine's whole-vault export (with its verification
// against the manifest), its export of one item and its in-memory preview of one item, each timed on a vault
// the engine opened itself.

#include <sys/stat.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>

#include "Core/CancellationToken.h"
#include "Core/FailedItem.h"
#include "Core/Localization.h"
#include "Core/SettingsStore.h"
#include "Core/SystemError.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/FailureMessages.h"
#include "Engine/Operations/OperationController.h"
#include "FileService/Files/DestinationFolder.h"
#include "Interruption.h"
#include "ReadCommandSupport.h"
#include "ReadCommands.h"
#include "ScratchFolder.h"
#include "ToolEngine.h"

namespace nuvra::bench {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point started) { return std::chrono::duration<double>(Clock::now() - started).count(); }

template <typename Task>
void wait(Task& task) {
    while (!task.isReady()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// Adds the engine's alert to a failed command's report, which is printed once the vault is closed.
int fail(Json& report, const ArchiveEngine& engine) {
    if (Interruption::requested()) return 1;  // the caller reports the cancellation
    if (engine.operations().appAlert()) {
        report["alertTitle"] = engine.operations().appAlert()->title.toStdString();
        report["alertMessage"] = engine.operations().appAlert()->message.toStdString();
    }
    return 1;
}

// The failure of an item path the opened vault does not hold.
std::string noSuchItem(const QString& itemPath) {
    return localizedFormat("Kasada bu yolda bir öğe yok: %@", itemPath).toStdString();
}

std::optional<ArchiveItem> openedItem(ArchiveEngine& engine, const QString& path) {
    for (const ArchiveItem& candidate : engine.openVault().previewItems())
        if (candidate.path == path) return candidate;
    return std::nullopt;
}

// Parses the request, opens the vault through an engine of its own and runs `body` on it.
int withOpenedEngine(const QString& command, const QStringList& arguments, int folders,
                     const std::function<int(ArchiveEngine&, const ReadRequest&, Json&)>& body) {
    Json report{{"command", command.toStdString()}};
    ReadRequest request;
    std::optional<ScratchFolder> scratch;
    try {
        request = parseReadRequest(command, arguments, folders);
        scratch.emplace();
    } catch (const std::exception& error) {
        return reportFailure(report, error);
    }
    SettingsStore store(scratch->filePath(QStringLiteral("settings.json")));
    ToolEngine engine(store);
    // A stop request cancels the opening and what runs on the vault; each abandons its decrypted copies. An
    // export past its decryption stops only when its vault closes, so the vault is closed too.
    Interruption::watch();
    Interruption::cancelOnRequest(&engine, [&engine] {
        engine.closing().cancelCurrentOperation();
        engine.closing().cancelAllTasks();
        if (engine.openVault().isPreviewMode()) engine.closing().abandonVault();
    });
    const auto started = Clock::now();
    QCoro::Task<> opening = engine.openVault().open(
        {QFileInfo(request.vault).absoluteFilePath(), SecureBytes::copyOf(request.password.view()), request.keyfile});
    wait(opening);
    report["openSeconds"] = secondsSince(started);
    int status = 1;
    if (!Interruption::requested())
        status = engine.openVault().isPreviewMode() ? body(engine, request, report) : fail(report, engine);
    // The working files go with the vault; after a stop, as a stop's.
    if (Interruption::requested())
        engine.closing().abandonVault();
    else
        engine.closing().lockVault();
    engine.settle();
    if (Interruption::requested() && status == 0) {
        // The work was done when the stop came: what it wrote stays, and so it is reported.
        report["stoppedAfterFinishing"] = true;
    } else if (Interruption::requested()) {
        return reportFailure(report, TaskCancelled());
    }
    std::fprintf(status == 0 ? stdout : stderr, "%s\n", report.dump().c_str());
    return status;
}

}  // namespace

int runExportCommand(const QStringList& arguments) {
    return withOpenedEngine(
        QStringLiteral("export"), arguments, 1, [](ArchiveEngine& engine, const ReadRequest& request, Json& report) {
            const QString destination = QFileInfo(request.folder).absoluteFilePath();
            try {
                DestinationFolder::make(destination);
            } catch (const SystemError& error) {
                return reportFailure(report, error, false);
            }
            // The first export decrypts the vault; a second one reads the working archive it left.
            for (const char* pass : {"first", "again"}) {
                const auto started = Clock::now();
                QCoro::Task<> exporting = engine.openVault().exportAllContents(destination);
                wait(exporting);
                const double seconds = secondsSince(started);
                const auto& history = engine.history().operationHistory();
                if (history.isEmpty() || history.first().status != OperationHistoryEntry::Status::succeeded)
                    return fail(report, engine);
                report[pass] = {
                    {"seconds", seconds},
                    {"folder", engine.operations().lastOperationSummary()->path.value_or(QString()).toStdString()},
                    {"files", engine.operations().lastOperationSummary()->itemCount.value_or(0)},
                    {"bytes", engine.operations().lastOperationSummary()->totalSize.value_or(0)}};
            }
            return 0;
        });
}

int runItemExportCommand(const QStringList& arguments) {
    // The item's path inside the vault comes last; the rest is a reading command's with its folder.
    QStringList rest = arguments;
    const QString itemPath = rest.isEmpty() ? QString() : rest.takeLast();
    return withOpenedEngine(
        QStringLiteral("export-item"), rest, 1,
        [itemPath](ArchiveEngine& engine, const ReadRequest& request, Json& report) {
            const std::optional<ArchiveItem> item = openedItem(engine, itemPath);
            if (!item) {
                report["error"] = noSuchItem(itemPath);
                return fail(report, engine);
            }
            const auto started = Clock::now();
            QCoro::Task<> exporting =
                engine.openVault().exportItem(*item, QFileInfo(request.folder).absoluteFilePath());
            wait(exporting);
            report["seconds"] = secondsSince(started);
            const auto& history = engine.history().operationHistory();
            if (history.isEmpty() || history.first().status != OperationHistoryEntry::Status::succeeded)
                return fail(report, engine);
            report["path"] = history.first().path.value_or(QString()).toStdString();
            return 0;
        });
}

int runPreviewCommand(const QStringList& arguments) {
    // The item's path inside the vault comes last; the rest is a reading command's.
    QStringList rest = arguments;
    const QString itemPath = rest.isEmpty() ? QString() : rest.takeLast();
    return withOpenedEngine(
        QStringLiteral("preview"), rest, 0, [itemPath](ArchiveEngine& engine, const ReadRequest&, Json& report) {
            const std::optional<ArchiveItem> item = openedItem(engine, itemPath);
            if (!item) {
                report["error"] = noSuchItem(itemPath);
                return fail(report, engine);
            }
            constexpr qint64 kGalleryLimit = 16'777'216;
            const auto started = Clock::now();
            QCoro::Task<QByteArray> reading = engine.openVault().previewData(*item, kGalleryLimit);
            wait(reading);
            qint64 bytes = -1;
            QCoro::Task<> collecting = [](QCoro::Task<QByteArray>& task, qint64& size, Json& out) -> QCoro::Task<> {
                try {
                    QByteArray data = co_await task;
                    size = data.size();
                    data.fill('\0');
                } catch (...) {
                    // Worded as the gallery words it.
                    out["error"] =
                        FailureMessages::userMessage(std::current_exception(),
                                                     QString::fromUtf8(OpenVaultController::previewFailureContext))
                            .toStdString();
                }
            }(reading, bytes, report);
            wait(collecting);
            report["seconds"] = secondsSince(started);
            report["bytes"] = bytes;
            return bytes == item->size ? 0 : fail(report, engine);
        });
}

}  // namespace nuvra::bench
