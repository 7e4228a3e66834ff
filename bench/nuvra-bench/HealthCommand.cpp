// `nuvra-bench health`: the engine's health check of a vault, as the application runs it after opening.

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>
#include <chrono>
#include <cstdio>

#include "Core/CancellationToken.h"
#include "Core/FailedItem.h"
#include "Core/SettingsStore.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Interruption.h"
#include "ReadCommandSupport.h"
#include "ReadCommands.h"
#include "ScratchFolder.h"
#include "ToolEngine.h"
#include "Vault/VaultAccessContext.h"
#include "support/EngineStateTestPeer.h"

namespace nuvra::bench {

namespace {

// Uses the steady clock, so a change of the system's wall time during a run can't distort a
// measured duration.
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The engine's state after an opening, as the opening flow leaves it.
void applyOpenedVault(ArchiveEngine& engine, const ReadRequest& request, const BackgroundPreviewResult& opened) {
    // Rebuilds the preview list from the manifest alone. The full path in the vault serves as both
    // id and path.
    QList<ArchiveItem> items;
    for (const ArchiveEntryManifest& entry : opened.manifest.entries) {
        ArchiveItem item;
        item.id = item.path = entry.path;
        // Section -1 is the text after the last slash, so "docs/2024/a.txt" is listed as "a.txt",
        // and a path without a slash keeps its whole text.
        item.name = entry.path.section(QLatin1Char('/'), -1);
        item.isDirectory = entry.isDirectory;
        item.size = entry.size;
        item.createdAt = entry.createdAt;
        item.modifiedAt = entry.modifiedAt;
        item.hash = entry.hash;
        items.append(item);
    }
    EngineStateTestPeer::put(engine.openVault(), "isPreviewMode", true);
    // Wrapped as std::optional<QString>, so the QVariant holds the optional type and not a bare
    // QString.
    EngineStateTestPeer::put(engine.openVault(), "activeArchiveURL",
                             QVariant::fromValue(std::optional<QString>(request.vault)));
    EngineStateTestPeer::put(engine.openVault(), "archiveMetadata", QVariant::fromValue(opened.metadata));
    EngineStateTestPeer::put(engine.openVault(), "loadedArchiveName", QFileInfo(request.vault).fileName());
    EngineStateTestPeer::put(engine.openVault(), "isArchiveEncrypted", true);
    EngineStateTestPeer::put(engine.creation(), "secureNotes", opened.secureNotes);
    EngineStateTestPeer::put(engine.openVault(), "isHiddenVolumeActive", opened.isHiddenVolume);
    engine.openVault().setPreviewItems(items);
    engine.openVault().setActiveDecryptedArchive(opened.decryptedArchiveURL);
    // The context owns its own copy of the password, separate from the one in the request.
    engine.openVault().setActiveArchiveRecoveryContext(
        VaultAccessContext{request.vault, request.keyfile, SecureBytes::copyOf(request.password.view())});
}

}  // namespace

// Opens the vault on the worker, puts the result into the engine's state, then lets the engine run
// its check while a local event loop waits. The exit status is 0 only for a verified report; a
// check that ends with another status or with no report gives 1.
int runHealthCommand(const QStringList& arguments) {
    Json report{{"command", "health"}};
    try {
        ReadRequest request = parseReadRequest(QStringLiteral("health"), arguments, 0);
        report["vault"] = request.vault.toStdString();
        // The engine's settings, history and recovery queue live in a throwaway folder; the keyring is out
        // of reach, so a failed check leaves no recovery secret behind.
        const ScratchFolder home;
        // Both variables are set before the settings store and the engine are built, so whatever
        // reads them from then on gets the throwaway values.
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/nuvra-bench");
        SettingsStore settings(home.filePath(QStringLiteral("settings.json")));
        // Declared after the folder and the settings, so it is destroyed before them and never
        // outlives the store it was given.
        ToolEngine engine(settings);

        // A stop request cancels the opening or the check; the engine then removes the decrypted copy.
        Interruption::watch();
        const auto opening = std::chrono::steady_clock::now();
        ArchiveBackgroundWorker& worker = engine.workers().background();
        CancellationToken token;
        // The task holds the request by reference, so this scope must not be left before the
        // future has finished; the loop below ensures that.
        QFuture<BackgroundPreviewResult> opened = worker.run(
            token, [&worker, &request] { return worker.openVault(request.vault, request.password, request.keyfile); });
        while (!opened.isFinished()) {
            if (Interruption::requested()) token.cancel();
            QThread::msleep(5);
        }
        // Rethrows what the worker threw, so a failed opening goes straight to the catch below and
        // no engine state is filled in.
        const BackgroundPreviewResult result = opened.result();
        const double openSeconds = secondsSince(opening);
        applyOpenedVault(engine, request, result);

        const auto checking = std::chrono::steady_clock::now();
        // The signal is connected before the check starts, so its end can't be missed. If the
        // check is already over when startHealthCheck returns, the loop must not be entered: a
        // quit() issued before exec() has no effect, and the wait would not end.
        QEventLoop loop;
        QObject::connect(&engine.operations(), &OperationController::isProcessingChanged, &loop, [&] {
            if (!engine.operations().isProcessing()) loop.quit();
        });
        Interruption::cancelOnRequest(&engine, [&engine] { engine.closing().cancelCurrentOperation(); });
        engine.health().startHealthCheck();
        if (engine.operations().isProcessing()) loop.exec();
        const double checkSeconds = secondsSince(checking);

        // A stop request outranks any report the check may have produced: the vault is given up
        // and the engine settled before the cancellation is reported.
        if (Interruption::requested()) {
            engine.closing().abandonVault();
            engine.settle();
            return reportFailure(report, TaskCancelled());
        }
        const std::optional<VaultHealthReport> health = engine.health().lastHealthReport();
        const bool verified = health && health->verificationStatus == VaultVerificationStatus::verified;
        if (health) {
            std::printf("%s\n\n", HealthController::makeHealthReportMarkdown(*health).toUtf8().constData());
            report["status"] = rawValue(health->verificationStatus).toStdString();
            report["certificate"] = HealthController::makeCertificateIdentifier(*health).toStdString();
            report["files"] = health->fileCount;
            report["bytes"] = health->totalSize;
        }
        // Added whether or not there is a report, so an alert also explains a run that produced
        // none.
        if (engine.operations().appAlert()) report["error"] = engine.operations().appAlert()->message.toStdString();
        report["seconds"] = Json{{"open", openSeconds}, {"check", checkSeconds}};
        // Locking comes after both durations were taken, so neither includes it. The JSON is
        // printed last, on a single line below the Markdown.
        engine.closing().lockVault();
        engine.settle();
        std::printf("%s\n", report.dump().c_str());
        return verified ? 0 : 1;
    } catch (const std::exception& error) {
        return reportFailure(report, error);
    }
}

}  // namespace nuvra::bench
